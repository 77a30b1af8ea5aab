// KeyMap: which command of the text view a key with its modifiers stands
// for, without a window. The view turns its toolkit's key into an EditKey,
// asks here, and runs the command.
#pragma once

// The keys the text view gives a meaning of its own; every other key is
// Other (it types its text, if any).
enum class EditKey {
    Other,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    Insert,
    Delete,
    Backspace,
    Enter,
    Escape,
    Tab,
    N,
    Y,
    T,
    I,
    U,
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum class KeyCommand {
    Pass,      // not the view's key: the menus and accelerators may take it
    Nothing,   // the view takes the key and does nothing
    TypeText,  // the key's text is typed
    PageUp,
    PageDown,
    LineUp,
    LineDown,
    CharLeft,
    CharRight,
    WordLeft,
    WordRight,
    LineStart,
    LineEnd,
    DocumentStart,
    DocumentEnd,
    Paste,            // Shift+Ins: the clipboard at the caret
    ToggleInsert,     // insert and overwrite mode
    DeleteRight,      // Del: the character at the caret (at a line's end the join)
    DeleteWordRight,  // Ctrl+Del: to the next word, or the join at a line's end
    Backspace,
    DeleteWordLeft,  // Ctrl+Backspace
    Enter,
    Cancel,  // Esc: asks a running replace to stop
    Tab,
    OpenLine,      // Ctrl+N: a line break after the caret
    DeleteLine,    // Ctrl+Y
    DeleteToWord,  // Ctrl+T: to the next word, nothing at a line's end
    Indent,        // Ctrl+Shift+I: the selected lines one blank right
    Unindent,      // Ctrl+Shift+U
};

struct KeyAction {
    KeyCommand command = KeyCommand::Pass;
    bool extend = false;  // a caret move extends the selection (Shift)
    bool operator==(const KeyAction&) const = default;
};

// The command of key with mods. Alt without Ctrl makes system keys, which
// are never the text's; Ctrl and Alt together (AltGr) type.
KeyAction MapKey(EditKey key, KeyModifiers mods);
