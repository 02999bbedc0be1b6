// Loads each file given into a pugixml DOM, one after another, and prints
// its root's child count: what a parser that only builds a tree takes, for
// context beside xml-diff in compare_xmllint.py. pugixml checks far less
// than a conformant parser (no encoding errors, no DTD, no entities beyond
// the predefined five).

#include <pugixml.hpp>

#include <cstdio>
#include <iterator>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_file(argv[i]);
        if (!result) {
            std::fprintf(stderr, "%s: %s at byte %td\n", argv[i], result.description(), result.offset);
            return 2;
        }
        const pugi::xml_node root = document.document_element();
        std::printf("%s: %td children\n", argv[i], std::distance(root.begin(), root.end()));
    }
    return 0;
}
