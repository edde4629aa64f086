/*
 * Loads the catalogue file named by METRIVO_CATALOGUE_FILE and parses it once for tests.
 */
#pragma once
// The shipped catalogue as the tests read it.

#include "Catalogue.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace metrivo::test {

// Reads the bytes unchanged and throws runtime_error if the file cannot be opened.
inline std::string ShippedCatalogueText() {
    std::ifstream in(METRIVO_CATALOGUE_FILE, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " METRIVO_CATALOGUE_FILE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Initialised on first call; if parsing throws it stays unset, so the next call tries again.
inline const catalogue::Catalogue &ShippedCatalogue() {
    static const catalogue::Catalogue parsed = catalogue::ParseCatalogue(ShippedCatalogueText());
    return parsed;
}

} // namespace metrivo::test
