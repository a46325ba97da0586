#pragma once
// Window handles and posted messages. A handle is resolved only when its message is delivered, so a
// message to a window that closed in the meantime is dropped, never delivered to a dead object.
#include "platform/Types.h"

constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_COMMNOTIFY = 0x0044;
constexpr UINT WM_DATAOBJECT_UPDATE = WM_USER + 0xDF; // 0x4DF
constexpr UINT WM_USB_DATA = 0x1400;
constexpr UINT WM_USB_DISCONNECTED = 0x140B;
constexpr UINT WM_USB_OVERFLOW = 0x140D;
constexpr UINT WM_PLAYBACK_DATA = 0x14FF;
constexpr UINT WM_COMM_DEVICE_LOST = 0x2400;

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Whatever owns a window handle and handles its messages on the UI thread.
class CMessageTarget {
public:
    virtual ~CMessageTarget() = default;
    virtual LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Carries posted messages to the UI thread; Enqueue may be called from any thread and must not block
// for long. PostMessage calls it with the window registry's lock held, so Enqueue must not call back
// into this interface (PostMessage, DeliverMessage, RegisterWindow, UnregisterWindow, SetMessagePump)
// nor run anything that may, such as a window's handler: it only stores the message.
class CMessagePump {
public:
    virtual ~CMessagePump() = default;
    virtual void Enqueue(const MSG& msg) = 0;
};

namespace platform {

// Hands out a new non-zero handle for target; never reuses a live one.
HWND RegisterWindow(CMessageTarget* target);
// After this returns, no message is delivered to the target any more; windows die on the UI thread.
void UnregisterWindow(HWND hwnd);
bool IsWindowAlive(HWND hwnd);

// The pump that PostMessage feeds; nullptr drops every post. Returns the previous one.
CMessagePump* SetMessagePump(CMessagePump* pump);

// Delivers one message on the calling (UI) thread: to its target when the handle is still
// registered, otherwise nowhere. Returns true when a target took it.
bool DeliverMessage(const MSG& msg);

} // namespace platform

// Thread-safe, never blocks on the receiver of the message. FALSE for handle 0, an unknown handle or
// no pump.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
