#pragma once
// The view classes of the view kinds, registered by the pieces that build them. A kind without a
// registered view has its command present but disabled and opens nothing.
#include <functional>

class QWidget;
class CDocument;

// Makes the view widget of a new child frame on `document`; the frame takes it over. A view that
// also derives from CViewBase is joined to the document (and so gets the timer's refreshes).
using ViewFactory = std::function<QWidget*(CDocument& document)>;

// By template resource id (e.g. 137) or by view-kind key (e.g. "GPSVw", any case). False when the id
// or key names no view kind (the trace window's 130 is accepted by id). A later call replaces the
// factory.
bool RegisterViewFactory(int templateId, ViewFactory factory);
bool RegisterViewFactory(const char* key, ViewFactory factory);
void UnregisterViewFactory(int templateId);
// Null when none is registered.
const ViewFactory* FindViewFactory(int templateId);
