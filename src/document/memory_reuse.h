// Large picture buffers come and go all the time: pictures read from a
// layout file, canvas rasters, page bitmaps. The first touch of memory fresh
// from the system costs a page fault per 4 KB page, which on a virtual
// machine runs to several microseconds: the 50 MB of pictures of a large
// layout then take 100 ms and more before a pixel is read. Freed memory
// kept by the C library is reused without that cost.
#pragma once

// Asks the C library to serve buffers up to 32 MB from memory it keeps, and
// to keep up to 128 MB of freed memory instead of returning it at once.
// Called once at start-up, before other threads run.
void KeepFreedMemoryForReuse();
