#pragma once

namespace engine {

// Asks the C library to give every large block (256 KB and up) pages of its
// own, returned to the system when freed. Its default raises that limit
// each time such a block is freed, so that the temporaries of a scene's
// load (the navigation mesh's height fields, parsed templates, decoded
// pictures) land in the heap between objects that live on and stay
// resident for the whole run: 5 MB of an arena match. Call once, first
// thing in main().
void GiveLargeBlocksBack();

}  // namespace engine
