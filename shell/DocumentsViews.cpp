/*
 * Keeps one map, shared by the whole process, from template resource id to view factory.
 * Registration takes only the id of a view-kind row or of the trace window, and a later call
 * replaces the earlier factory.
 */
#include "shell/DocumentsViews.h"

#include "resources/Resources.h"
#include "shell/Documents.h"

#include <map>

namespace {

std::map<int, ViewFactory>& Factories()
{
    // A function-local static, so the map exists on first use, even when a registration runs
    // during static initialization.
    static std::map<int, ViewFactory> factories;
    return factories;
}

} // namespace

bool RegisterViewFactory(int templateId, ViewFactory factory)
{
    if (!FindViewKind(templateId) && templateId != res::IDR_TRACE)
        return false;
    Factories()[templateId] = std::move(factory);
    return true;
}

bool RegisterViewFactory(const char* key, ViewFactory factory)
{
    const SViewKind* k = FindViewKind(key);
    return k && RegisterViewFactory(k->id, std::move(factory));
}

void UnregisterViewFactory(int templateId) { Factories().erase(templateId); }

const ViewFactory* FindViewFactory(int templateId)
{
    auto it = Factories().find(templateId);
    // A factory that holds an empty function counts as none and yields null.
    return it == Factories().end() || !it->second ? nullptr : &it->second;
}
