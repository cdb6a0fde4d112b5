// What the last editing operation needs to be reversed. One record per
// window; each recording operation overwrites it.
#pragma once

struct UndoRecord {
    int lastOperation = 0;  // 0: nothing to undo
};
