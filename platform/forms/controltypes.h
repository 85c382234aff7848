// Types of the controls' layout and mouse events.
#pragma once
#include "platform/flagset.h"

#include <cstdint>
#include <functional>

class TObject;

// Where a control sits in its parent: the parent lays its aligned controls out along its edges
// (top, bottom, left, right, in this order) and gives the rest to the client-aligned ones.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftStateEnum { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TFlagSet<TShiftStateEnum>;

// Positions are in the control's client coordinates.
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// A key pressed: its virtual key code, which a handler may set to 0 to swallow the key.
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
// A character typed, which a handler may set to 0 to swallow it.
using TKeyPressEvent = std::function<void(TObject* Sender, wchar_t& Key)>;
