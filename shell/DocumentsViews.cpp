#include "shell/DocumentsViews.h"

#include "resources/Resources.h"
#include "shell/Documents.h"

#include <map>
#include <strings.h>

namespace {

std::map<int, ViewFactory>& Factories()
{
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
    if (!key)
        return false;
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        if (strcasecmp(k->key, key) == 0)
            return RegisterViewFactory(k->id, std::move(factory));
    return false;
}

void UnregisterViewFactory(int templateId) { Factories().erase(templateId); }

const ViewFactory* FindViewFactory(int templateId)
{
    auto it = Factories().find(templateId);
    return it == Factories().end() || !it->second ? nullptr : &it->second;
}
