#pragma once

// The option values of the Convert! clean-up. The field names are also the
// keys of the settings files and of `quillet convert --set`.
enum class UmlauteMode { Ignore, ToHTML, ToASCII };
enum class LineEndMode { CRWin, CRLinux };

struct ConversionOptions
{
    UmlauteMode Umlaute = UmlauteMode::Ignore;
    bool RemoveSpacesBeforeCR = true;
    bool RemoveInsertions = true;
    bool RemoveEmptyLines = true;
    bool RemoveMultipleSpacesInTags = true;
    bool RemoveAllMultipleSpaces = true;
    LineEndMode LineEnd = LineEndMode::CRWin;

    friend bool operator==(const ConversionOptions &, const ConversionOptions &) = default;
};
