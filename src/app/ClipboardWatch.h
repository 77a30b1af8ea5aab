// The beep when another program takes the clipboard from the hex dump.
#pragma once

// Called after "Copy as Hex Dump" put its text on the clipboard: the first
// time the clipboard then holds anything else (another program, or another
// copy, took it) the standard beep sounds once.
void BeepOnceWhenClipboardTaken();
