#pragma once

namespace tessary {

// Between the device pixels the view counts in and the whole logical pixels
// a toolkit lays widgets out in, at a scale `ratio` that may be fractional,
// as Wayland's 1.25 and 1.5 are: a logical pixel is then no whole number of
// device pixels.

// The smallest whole logical length at least `device` device pixels long
// whose device length is whole too, so that what follows it starts on a
// device pixel and a compositor that scales it by `ratio` has nothing to
// blur: at 1.5 an even length, at 1.25 a multiple of four. A ratio with no
// such length nearby gets the plain rounded-up one.
int wholeLogicalLength(int device, double ratio);

// The smallest whole logical length at least `logical` long whose device
// length is whole too, as wholeLogicalLength gives it: for a widget Qt sizes
// in logical pixels that must end on a device pixel.
int wholeLogicalLengthOver(int logical, double ratio);

// The device length of a whole logical length, to the nearest pixel.
int deviceLength(int logical, double ratio);

// The most that laying a length out in wholeLogicalLength adds to it, in
// device pixels: 4 at 1.25, 2 at 1.5, 1 at 2 (an odd length), none at 1.
int deviceRoundingSlack(double ratio);

// The device pixel under a pointer at `logical`. Wayland gives positions in
// 1/256 of a logical pixel, so one on a device pixel's edge may arrive a
// little short of it: positions that close to an edge count as past it.
int devicePixelOf(double logical, double ratio);

// The scale of an output `device` pixels across that a compositor lays out
// as `logical` pixels, a length it rounded to a whole one: to the nearest
// 1/120, the step compositors give fractional scales in.
double outputScale(int device, int logical);

}  // namespace tessary
