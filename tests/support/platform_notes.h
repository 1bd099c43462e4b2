// The offscreen platform says "This plugin does not support raise()" (and
// the same of keyboard grabs) each time a window is raised or a list drops
// down: hundreds of lines per test that would push a failure's own output,
// its stack trace above all, out of a CI log.
#pragma once

namespace kx51::test {

// Leaves out those two notes from here on; everything else is logged as
// before. Call it once QtTest has started logging (inside a test function).
void dropOffscreenNotes();

}  // namespace kx51::test
