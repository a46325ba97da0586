#pragma once
// The main frame timer's refresh of the open views: documents are numbered 0, 1, 2, ... across the
// named templates in registration order, and a document whose divisor d is not 0 has its first view
// refreshed when (tick count + number) modulo d is 0. The window hands this to the frame:
//     frame.SetViewRefresh([](unsigned tick) { RefreshDocuments(CDocTemplateRegistry(), tick); });
#include "shell/Documents.h"

inline void RefreshDocuments(const CDocTemplateRegistry& registry, unsigned int tickCount)
{
    unsigned int number = 0;
    size_t pos = registry.GetFirstTemplatePosition();
    while (pos != 0) {
        CMultiDocTempSpecial* tmpl = registry.GetNextTemplate(pos);
        if (!tmpl)
            break;
        for (CDocument* document : tmpl->GetDocuments()) {
            auto* doc = dynamic_cast<CBaseDoc*>(document);
            const unsigned int divisor = doc ? unsigned(doc->GetRefreshDivisor()) : 0u;
            if (divisor != 0 && (tickCount + number) % divisor == 0)
                doc->RefreshFirstView();
            ++number;
        }
    }
}
