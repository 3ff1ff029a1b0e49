#pragma once

namespace tessary {

// Where a window `size` long goes on a screen `screen` long so that it is
// centred; a window larger than the screen starts at 0.
int centredOrigin(int screen, int size);

// Where the outer frame of a window fitted to a picture `size` long starts:
// centred by the picture's size, not the frame's, so the frame sits slightly
// right of and below the exact centre. The quotient truncates toward zero, so
// a picture one pixel wider than the screen still starts at 0.
int fittedOrigin(int screen, int size);

}  // namespace tessary
