// The message and status catalogues: numbered two-line texts.
#pragma once
#include <iterator>
#include <string_view>

namespace ui {

struct CatalogueEntry {
    std::string_view line1;
    std::string_view line2;
};

// Entry n (1-based); a number outside the catalogue gives two empty lines.
CatalogueEntry message_entry(int n);
CatalogueEntry status_entry(int n);
int message_count();
int status_count();

}  // namespace ui
