#pragma once
// The windows that want to hear of a decoder's new message, each told by a posted window message.
#include "platform/Types.h"

#include <forward_list>

class CNotifyList {
public:
    struct Node {
        int key;     // the notification key wanted; -1 = every key
        HWND window; // may be 0
        int cookie;  // non-zero, unique within the list
        UINT message;
    };

    CNotifyList() { Init(); }

    void Init();
    // Returns the registration's cookie, or 0 when it could not be stored.
    int Add(int key, HWND window, UINT message);
    const Node* Find(int cookie) const;
    // Cookie 0 and unknown cookies do nothing.
    void Remove(int cookie);
    // Posts to every registration whose key is `key` or -1, newest first, wParam = key.
    void Notify(int key, LPARAM lParam) const;
    void FreeAll();

    // Places the cookie counter (tests reach its wrap this way).
    void SetLastCookieForTest(int cookie) { m_lastCookie = static_cast<unsigned>(cookie); }

private:
    std::forward_list<Node> m_nodes; // newest first
    unsigned m_lastCookie = 0;       // unsigned so that it wraps without overflow
};
