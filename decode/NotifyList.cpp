/*
 * Keeps window registrations in a singly linked list, newest at the front, each known by a cookie.
 * Add hands out the cookie, Remove takes it back, and Notify walks the list posting the key to
 * every window that asked for it or for every key.
 */
#include "decode/NotifyList.h"

#include "platform/Messages.h"

#include <new>

void CNotifyList::Init()
{
    m_nodes.clear();
    m_lastCookie = 0;
}

const CNotifyList::Node* CNotifyList::Find(int cookie) const
{
    for (const Node& n : m_nodes)
        if (n.cookie == cookie)
            return &n;
    return nullptr;
}

int CNotifyList::Add(int key, HWND window, UINT message)
{
    // Skips 0 and any cookie still registered, so after the unsigned counter wraps a long-lived
    // registration keeps its cookie unique.
    do {
        ++m_lastCookie;
    } while (m_lastCookie == 0 || Find(static_cast<int>(m_lastCookie)) != nullptr);
    const int cookie = static_cast<int>(m_lastCookie);
    try {
        m_nodes.push_front(Node{key, window, cookie, message});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return cookie;
}

void CNotifyList::Remove(int cookie)
{
    if (cookie == 0)
        return;
    for (auto prev = m_nodes.before_begin(), it = m_nodes.begin(); it != m_nodes.end(); prev = it++) {
        if (it->cookie == cookie) {
            m_nodes.erase_after(prev);
            return;
        }
    }
}

void CNotifyList::Notify(int key, LPARAM lParam) const
{
    for (const Node& n : m_nodes)
        if (n.key == key || n.key == -1)
            PostMessage(n.window, n.message, static_cast<WPARAM>(static_cast<LPARAM>(key)), lParam);
}

void CNotifyList::FreeAll() { m_nodes.clear(); }
