// The hourglass: an override wait cursor for the life of a scope.
#pragma once

// Shows the wait cursor while it lives; scopes may nest, and each one
// restores exactly the cursor it covered.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Number of wait cursors alive now (tests check that every flow ends
    // with none).
    static int ActiveCount();
};
