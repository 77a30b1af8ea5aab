// KeyMap: the keys of the text view and their commands.
#include "textview/KeyMap.h"

namespace {

// Shift travels as the extend flag, so a caret move has one command whether or not it selects:
// Ctrl+Shift+Left is WordLeft with extend true.
KeyAction Move(KeyCommand command, const KeyModifiers& mods) {
    return KeyAction{command, mods.shift};
}

// Extend is false here even with Shift held; a command that depends on Shift, such as Paste or
// Indent, has a KeyCommand of its own.
KeyAction Do(KeyCommand command) {
    return KeyAction{command, false};
}

// The letters that are commands with Ctrl.
KeyAction CtrlLetter(EditKey key, const KeyModifiers& mods) {
    switch (key) {
        case EditKey::N:
            return Do(KeyCommand::OpenLine);
        case EditKey::Y:
            return Do(KeyCommand::DeleteLine);
        case EditKey::T:
            return Do(KeyCommand::DeleteToWord);
        case EditKey::I:
            // Without Shift the key is taken and does nothing, where Pass would let a menu or
            // accelerator have Ctrl+I.
            return Do(mods.shift ? KeyCommand::Indent : KeyCommand::Nothing);
        case EditKey::U:
            return Do(mods.shift ? KeyCommand::Unindent : KeyCommand::Nothing);
        default:
            // A key that arrives as Other, such as C, is passed on with Ctrl, so that a menu can
            // still have Ctrl+C.
            return Do(KeyCommand::Pass);
    }
}

}  // namespace

KeyAction MapKey(EditKey key, KeyModifiers mods) {
    // This test stands before the switch, so Alt+Left passes as well. Below it, Alt is held only
    // together with Ctrl.
    if (mods.alt && !mods.ctrl) {
        return Do(KeyCommand::Pass);
    }
    switch (key) {
        case EditKey::PageUp:
            return Move(KeyCommand::PageUp, mods);
        case EditKey::PageDown:
            return Move(KeyCommand::PageDown, mods);
        case EditKey::Up:
            return Move(KeyCommand::LineUp, mods);
        case EditKey::Down:
            return Move(KeyCommand::LineDown, mods);
        case EditKey::Left:
            return Move(mods.ctrl ? KeyCommand::WordLeft : KeyCommand::CharLeft, mods);
        case EditKey::Right:
            return Move(mods.ctrl ? KeyCommand::WordRight : KeyCommand::CharRight, mods);
        case EditKey::Home:
            return Move(mods.ctrl ? KeyCommand::DocumentStart : KeyCommand::LineStart, mods);
        case EditKey::End:
            return Move(mods.ctrl ? KeyCommand::DocumentEnd : KeyCommand::LineEnd, mods);
        case EditKey::Insert:
            return Do(mods.shift ? KeyCommand::Paste : KeyCommand::ToggleInsert);
        case EditKey::Delete:
            return Do(mods.ctrl ? KeyCommand::DeleteWordRight : KeyCommand::DeleteRight);
        case EditKey::Backspace:
            return Do(mods.ctrl ? KeyCommand::DeleteWordLeft : KeyCommand::Backspace);
        case EditKey::Enter:
            // Ctrl+Enter types a line feed with Ctrl held, which does nothing.
            return Do(mods.ctrl ? KeyCommand::Nothing : KeyCommand::Enter);
        case EditKey::Escape:
            return Do(mods.ctrl || mods.alt ? KeyCommand::Pass : KeyCommand::Cancel);
        case EditKey::Tab:
            return Do(mods.ctrl || mods.alt ? KeyCommand::Pass : KeyCommand::Tab);
        default:
            break;
    }
    // Ctrl with Alt skips the letter commands and goes on to TypeText: AltGr+N is text, Ctrl+N is
    // OpenLine.
    if (mods.ctrl && !mods.alt) {
        return CtrlLetter(key, mods);
    }
    return Do(KeyCommand::TypeText);
}
