#pragma once

// Binds the calling thread to the lowest-numbered processor it may run on
// (the lowest set bit of its affinity mask, inherited from the thread that
// created it). Returns false when the mask cannot be read or set; the thread
// then keeps running wherever the system puts it.
bool PinCurrentThreadToLowestProcessor();
