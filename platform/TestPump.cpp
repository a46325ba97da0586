/*
 * Keeps a queue of messages under a mutex and delivers them on whichever thread calls DrainAll.
 * The constructor installs this pump and the destructor restores the one it replaced, so nested
 * pumps must be destroyed in reverse order.
 */
#include "platform/TestPump.h"

namespace platform {

CTestPump::CTestPump() : m_previous(SetMessagePump(this)) {}

CTestPump::~CTestPump() { SetMessagePump(m_previous); }

void CTestPump::Enqueue(const MSG& msg)
{
    std::lock_guard guard(m_lock);
    m_queue.push_back(msg);
}

size_t CTestPump::DrainAll()
{
    size_t delivered = 0;
    for (;;) {
        MSG msg;
        {
            std::lock_guard guard(m_lock);
            if (m_queue.empty())
                return delivered;
            msg = m_queue.front();
            m_queue.pop_front();
        }
        if (DeliverMessage(msg))
            ++delivered;
    }
}

std::vector<MSG> CTestPump::Take()
{
    std::lock_guard guard(m_lock);
    std::vector<MSG> out(m_queue.begin(), m_queue.end());
    m_queue.clear();
    return out;
}

size_t CTestPump::Pending() const
{
    std::lock_guard guard(m_lock);
    return m_queue.size();
}

} // namespace platform
