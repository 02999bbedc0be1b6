#pragma once

#include <span>

// What HTML and CSS name, for completion: elements and their attributes, the
// global attributes, the values of enumerated attributes, CSS properties
// with their keyword values, and character reference names. The tables are
// generated (scripts/generate-completion-data.mjs) and sorted by name.
namespace completiondata {

// An attribute that takes any value, or none (a boolean attribute).
constexpr short kFreeValue = -1;
constexpr short kBoolean = -2;

struct Attribute
{
    const char *name;
    short valueSet; // an index into valueSets(), kFreeValue or kBoolean
};

struct Element
{
    const char *name;
    unsigned short firstAttribute; // into elementAttributes()
    unsigned short attributeCount;
};

struct Property
{
    const char *name;
    const char *values; // keywords separated by "|", or ""
};

std::span<const Element> elements();
std::span<const Attribute> elementAttributes();
std::span<const Attribute> globalAttributes();
// Each set's values separated by "|".
std::span<const char *const> valueSets();
std::span<const Property> cssProperties();
std::span<const char *const> entities();

} // namespace completiondata
