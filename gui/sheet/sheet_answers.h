// The handlers that apply the module's answers to the windows: each reads
// its frame from the link's receive buffer and writes the values into the
// controls the frame itself names. They send nothing and set no mark.
#pragma once

namespace kx51 {

class FrameLink;
class MainWindow;
class Sheet;

// Registers UartRec_PWS ... UartRec_TimeDelayRead on the link.
void installResponseHandlers(FrameLink &link, MainWindow &main, Sheet &sheet);

}  // namespace kx51
