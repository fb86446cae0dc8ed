// Where the page files of the codeplug in memory are.
//
// A codeplug of more than 55 modes keeps its pages in korvals1.tmp and
// korvals2.tmp of the archive directory as it was when the pages were
// written. The archive path may change afterwards (CHANGE ARCHIVE on the
// SAVE and GET screens, in file maintenance, in setup) while that codeplug
// is still in memory; its pages stay where they are, and every load, store
// and delete of them goes there, until a new codeplug (a read from the
// radios, a GET, a restore or an update) writes pages of its own.
#pragma once
#include <string>

namespace archive {

// Program-wide state here: the directory holding the pages of the codeplug
// in memory. Until a codeplug has written pages, the archive directory.
std::string page_directory();

// True once the codeplug in memory has written pages (until they are
// deleted or a new codeplug begins).
bool pages_kept();

// The pages of the codeplug in memory are now in `directory`.
void keep_pages_in(const std::string& directory);

// The codeplug in memory has no pages (they were deleted, or a new codeplug
// begins): its first pages will go to the archive directory as it is then.
void forget_page_directory();

// Back to start-up: no pages written.
void reset_page_directory();

}  // namespace archive
