#include "archive/page_directory.h"

#include <optional>

#include "archive/mode_page.h"

namespace archive {

namespace {
std::optional<std::string> pages_in;
}

std::string page_directory() { return pages_in ? *pages_in : archive_directory(); }

bool pages_kept() { return pages_in.has_value(); }

void keep_pages_in(const std::string& directory) { pages_in = directory; }

void forget_page_directory() { pages_in.reset(); }

void reset_page_directory() { forget_page_directory(); }

}  // namespace archive
