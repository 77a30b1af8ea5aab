// Keeping a long loop responsive: one round of the pending window messages.
#pragma once

// Handles the messages that are waiting now (repaints, keys, a Cancel
// button) and returns at once; never waits for a message.
void PumpOneMessage();
