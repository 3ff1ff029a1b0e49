#pragma once

namespace tessary {

// What the picture tools ask of the screen. The window repaints its canvas
// and moves menu check marks; the batch program has no screen and does nothing.
class ToolScreen {
public:
    virtual ~ToolScreen() = default;
    virtual void setMenuCheck(int commandId, bool checked) = 0;
    // The canvas shows workImage.
    virtual void redrawCanvas() = 0;
    // The same, with the brush frame at brushX, brushY.
    virtual void redrawWithBrush() = 0;
};

// For running the tools where there is no window: repaints and check marks
// have nowhere to go.
class NoScreen final : public ToolScreen {
public:
    void setMenuCheck(int, bool) override {}
    void redrawCanvas() override {}
    void redrawWithBrush() override {}
};

}  // namespace tessary
