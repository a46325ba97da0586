/*
 * Keeps the documents, their views, the templates that create them and the table of view kinds. A
 * view is attached to one document at a time, and each side clears the other's link when it goes.
 * A template owns its documents and asks the host for their child frames. CDocTemplateRegistry
 * looks up templates by key in the current template list, a global. Its OpenOrActivate finds or
 * opens a named document, handing the name to the new document through the template's
 * m_creationParam.
 */
#include "shell/Documents.h"

#include "decode/MsgSlots.h"
#include "resources/Resources.h"

#include <algorithm>
#include <stdexcept>
#include <strings.h>

// ---- views ---------------------------------------------------------------------------------------

CViewBase::CViewBase() : m_hwnd(platform::RegisterWindow(this)) {}

// Detaching first takes the view out of its document's list, so the document holds no pointer to a
// destroyed view.
CViewBase::~CViewBase()
{
    DetachDocument();
    // DestroyWindow sets m_hwnd to 0, so a destroyed view is not unregistered a second time.
    if (m_hwnd != 0)
        platform::UnregisterWindow(m_hwnd);
}

void CViewBase::DestroyWindow()
{
    // A second call does nothing, so OnDestroy runs at most once.
    if (m_destroyed)
        return;
    m_destroyed = true;
    OnDestroy();
    platform::UnregisterWindow(m_hwnd);
    m_hwnd = 0;
}

LRESULT CViewBase::OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }

void CViewBase::AttachDocument(CDocument* document)
{
    // Detaching first keeps a view in the list of at most one document; attaching null only
    // detaches.
    DetachDocument();
    m_document = document;
    if (document)
        document->m_views.push_back(this);
}

void CViewBase::DetachDocument()
{
    if (!m_document)
        return;
    auto& views = m_document->m_views;
    // Erase-remove takes every copy of this view out of the list.
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    m_document = nullptr;
}

// ---- documents -----------------------------------------------------------------------------------

CDocument::~CDocument()
{
    // A view that outlives its document must not point at it.
    for (CViewBase* view : m_views)
        view->m_document = nullptr;
}

namespace {

BOOL SameName(const std::string& name, const char* other)
{
    // A null name throws std::invalid_argument; the comparison ignores case.
    if (!other)
        throw std::invalid_argument("null name");
    return strcasecmp(name.c_str(), other) == 0 ? TRUE : FALSE;
}

} // namespace

BOOL CBaseDoc::IsNamed(const char* name) const { return SameName(m_name, name); }

void CBaseDoc::RefreshFirstView()
{
    CViewBase* view = GetFirstView();
    // Only a view that still has a window gets the refresh, a posted WM_TIMER with timer id 1.
    if (view && view->GetSafeHwnd() != 0)
        PostMessage(view->GetSafeHwnd(), WM_TIMER, 1, 0);
}

BOOL CBaseDoc::ResetDocument(const std::string* const* creationParam)
{
    // creationParam points at a pointer to the name. If either is null, the name and title stay as
    // they are, and an empty name keeps the default title.
    if (creationParam && *creationParam) {
        m_name = **creationParam;
        if (!m_name.empty())
            SetTitle(m_name);
    }
    // m_inReset is true only while OnNewDocument runs from here.
    m_inReset = true;
    const BOOL result = OnNewDocument();
    m_inReset = false;
    return result;
}

// ---- templates -----------------------------------------------------------------------------------

CDocTemplate::CDocTemplate(int resourceId, DocFactory makeDocument)
    : m_resourceId(resourceId), m_makeDocument(std::move(makeDocument))
{
}

CDocTemplate::~CDocTemplate() = default;

std::string CDocTemplate::GetDocString(int index) const
{
    // The string resource holds fields split by newlines; a missing resource or a negative index
    // gives an empty string.
    const char* s = res::LoadString(UINT(m_resourceId));
    if (!s || index < 0)
        return {};
    std::string text(s);
    size_t start = 0;
    // Skips one separator per index: for "Chan\nChannel\nx", index 1 gives "Channel", index 2
    // gives "x", and index 3 gives an empty string because the third separator is not found.
    for (int i = 0; i < index; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CDocument* CDocTemplate::OpenDocumentFile(bool makeVisible)
{
    // Without a factory, a made document or a host, nothing is opened; the host, if there is one,
    // reports the failure.
    std::unique_ptr<CDocument> made = m_makeDocument ? m_makeDocument() : nullptr;
    if (!made || !m_host) {
        if (m_host)
            m_host->ReportCreateFailure();
        return nullptr;
    }
    CDocument* document = made.get();
    document->m_template = this;
    // The template owns the document from here, so the failure paths below destroy it through
    // RemoveDocument.
    m_documents.push_back(std::move(made));

    // The default title, which a named document replaces with its name.
    document->SetTitle(GetDocString(1) + std::to_string(m_untitledCount + 1));
    // With field 1 "Chan" and no document counted yet, the title is "Chan1". A failed
    // initialisation removes the document without a report and leaves m_untitledCount alone, so
    // the next try reuses the number.
    if (!InitNewDocument(*document)) {
        RemoveDocument(document);
        return nullptr;
    }
    // The count advances before the frame is made, so a frame failure still uses up its number.
    ++m_untitledCount;
    if (!m_host->CreateChildFrame(*this, *document, makeVisible)) {
        RemoveDocument(document);
        m_host->ReportCreateFailure();
        return nullptr;
    }
    return document;
}

std::vector<CDocument*> CDocTemplate::GetDocuments() const
{
    std::vector<CDocument*> out;
    for (const auto& d : m_documents)
        out.push_back(d.get());
    return out;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [document](const auto& d) { return d.get() == document; });
    if (it == m_documents.end())
        return;
    // Out of the list first: a view destroyed with it may ask the template again.
    std::unique_ptr<CDocument> dying = std::move(*it);
    // dying destroys the document when this function returns, after the erase, so the list no
    // longer holds it during its destruction.
    m_documents.erase(it);
}

void CDocTemplate::CloseAllDocuments()
{
    // Removes from the back until the list is empty; each pass shrinks it by one.
    while (!m_documents.empty())
        RemoveDocument(m_documents.back().get());
}

BOOL CMultiDocTempSpecial::IsNamed(const char* name) const { return SameName(m_name, name); }

BOOL CMultiDocTempSpecial::InitNewDocument(CDocument& document)
{
    // Base documents get the pending creation parameter; other documents are only initialised.
    if (auto* base = dynamic_cast<CBaseDoc*>(&document))
        return base->ResetDocument(m_creationParam);
    return document.OnNewDocument();
}

// ---- template list and registry -------------------------------------------------------------------

namespace {
// The list the registry reads; SetCurrent only stores the pointer and never deletes a list.
CTemplateList* g_currentList = nullptr;
}

CTemplateList* CTemplateList::Current() { return g_currentList; }
void CTemplateList::SetCurrent(CTemplateList* list) { g_currentList = list; }

CDocTemplate* CTemplateList::Add(std::unique_ptr<CDocTemplate> tmpl)
{
    // Each added template gets the list's current host; SetHost later passes a new host to all of
    // them.
    tmpl->SetHost(m_host);
    m_templates.push_back(std::move(tmpl));
    return m_templates.back().get();
}

void CTemplateList::SetHost(IChildFrameHost* host)
{
    m_host = host;
    for (auto& t : m_templates)
        t->SetHost(host);
}

void CTemplateList::CloseAllDocuments()
{
    for (auto& t : m_templates)
        t->CloseAllDocuments();
}

CDocTemplateRegistry::CDocTemplateRegistry() : m_list(CTemplateList::Current())
{
    // A registry made before any SetCurrent throws std::logic_error.
    if (!m_list)
        throw std::logic_error("no application template list");
}

// Positions are 1-based indexes into the list, and 0 means the end. This returns 1 whenever any
// named template exists, even if the first is not named, because GetNextTemplate skips ahead to
// the named one.
size_t CDocTemplateRegistry::GetFirstTemplatePosition() const
{
    for (const auto& t : m_list->Templates())
        if (dynamic_cast<CMultiDocTempSpecial*>(t.get()))
            return 1;
    return 0;
}

CMultiDocTempSpecial* CDocTemplateRegistry::GetNextTemplate(size_t& pos) const
{
    const auto& templates = m_list->Templates();
    // With [plain, named A, named B], position 1 skips the plain one, returns A and leaves 3;
    // position 3 returns B and leaves 0.
    while (pos != 0 && pos <= templates.size()) {
        CDocTemplate* t = templates[pos - 1].get();
        pos = pos < templates.size() ? pos + 1 : 0;
        if (auto* named = dynamic_cast<CMultiDocTempSpecial*>(t))
            return named;
    }
    pos = 0;
    return nullptr;
}

CMultiDocTempSpecial* CDocTemplateRegistry::FindTemplate(const char* key) const
{
    // Templates are tried in registration order, and the first whose name matches
    // case-insensitively wins.
    size_t pos = GetFirstTemplatePosition();
    while (pos != 0) {
        CMultiDocTempSpecial* t = GetNextTemplate(pos);
        if (t && t->IsNamed(key))
            return t;
    }
    return nullptr;
}

CBaseDoc* CDocTemplateRegistry::FindDocument(const char* key, const char* description) const
{
    CMultiDocTempSpecial* t = FindTemplate(key);
    if (!t)
        return nullptr;
    // Only CBaseDoc documents carry a name; the first one whose name matches description is
    // returned.
    for (CDocument* d : t->GetDocuments())
        if (auto* doc = dynamic_cast<CBaseDoc*>(d); doc && doc->IsNamed(description))
            return doc;
    return nullptr;
}

CMultiDocTempSpecial* CDocTemplateRegistry::AddTemplate(int id, CDocTemplate::DocFactory makeDocument,
                                                        const char* key)
{
    auto t = std::make_unique<CMultiDocTempSpecial>(id, std::move(makeDocument));
    // A null key is stored as an empty name.
    t->SetName(key ? key : "");
    return static_cast<CMultiDocTempSpecial*>(m_list->Add(std::move(t)));
}

CBaseDoc* CDocTemplateRegistry::OpenOrActivate(const char* key, const char* description)
{
    // An open document with this name is brought forward through its first view's frame instead of
    // opening a second one.
    if (CBaseDoc* doc = FindDocument(key, description)) {
        if (CViewBase* view = doc->GetFirstView(); view && m_list->GetHost())
            m_list->GetHost()->ActivateFrame(*view);
        return doc;
    }
    CMultiDocTempSpecial* t = FindTemplate(key);
    IChildFrameHost* host = m_list->GetHost();
    // A kind whose view class is not built yet opens nothing (its command is disabled too).
    if (!t || !host || !host->CanCreateView(*t))
        return nullptr;
    const std::string name(description ? description : "");
    const std::string* slot = &name;
    // m_creationParam points at these locals only for the OpenDocumentFile call and is cleared
    // right after; ResetDocument copies the name in between.
    t->m_creationParam = &slot;
    CDocument* opened = t->OpenDocumentFile(true);
    t->m_creationParam = nullptr;
    // Null when opening failed or the document is not a CBaseDoc.
    return dynamic_cast<CBaseDoc*>(opened);
}

// ---- the view kinds ------------------------------------------------------------------------------

namespace {

template <class Doc>
std::unique_ptr<CDocument> MakeDocument()
{
    return std::make_unique<Doc>();
}

constexpr DocumentMaker kPelmoraDoc = &MakeDocument<CPelmoraDoc>;
constexpr DocumentMaker kBaseDoc = &MakeDocument<CBaseDoc>;

// kNoOff is the value-initialised rule; the two helpers pair a rule kind with the slot it applies
// to.
constexpr SOffRule kNoOff{};
constexpr SOffRule OffIfSwitchedOn(int slot) { return {EOffRule::kIfSwitchedOn, slot}; }
constexpr SOffRule OffAlways(int slot) { return {EOffRule::kAlways, slot}; }

} // namespace

// Every lookup scans until the final row with a null key, so that row must stay last.
const SViewKind theViewKindTable[19] = {
    {"ChannelVw", "View Of Channel Data", kViewChannelId, res::ID_VIEW_CHANNEL, kPelmoraDoc, res::ChannelMenuBar,
     kNoOff},
    {"L2_ChannelVw", "View Of P-Code Channel Data", kViewL2ChannelId, res::ID_VIEW_L2_CHANNEL, kPelmoraDoc,
     res::ViewMenuBar, OffIfSwitchedOn(kSlotMsg100)},
    {"GlonassChVw", "View Of GLONASS Channel Data", kViewGlonassId, res::ID_VIEW_GLONASS, kPelmoraDoc,
     res::ViewMenuBar, OffIfSwitchedOn(kSlotMsg69)},
    {"L2C_ChannelVw", "View Of L2C Channel Data", kViewL2CChannelId, res::ID_VIEW_L2C_CHANNEL, kPelmoraDoc,
     res::ViewMenuBar, OffIfSwitchedOn(kSlotMsg59)},
    {"Galileo_ChannelVw", "View Of Galileo Channel Data", kViewGalileoId, res::ID_VIEW_GALILEO, kPelmoraDoc,
     res::ViewMenuBar, OffIfSwitchedOn(kSlotMsg49)},
    {"BeiDou_ChannelVw", "View Of BeiDou Channel Data", kViewBeiDouId, res::ID_VIEW_BEIDOU, kPelmoraDoc,
     res::ViewMenuBar, OffIfSwitchedOn(kSlotMsg39)},
    // The scatter view switches its message on at the user's order and off by a rule of its own.
    {"ScatterVw", "View Of Scatter Plot", kViewScatterId, res::ID_VIEW_SCATTER, kPelmoraDoc, res::ViewMenuBar,
     kNoOff},
    {"RCommand", "Receiver Command Page", kViewCommandId, res::ID_VIEW_COMMAND, kBaseDoc, res::ViewMenuBar, kNoOff},
    {"TextVw", "View of Text Messages", kViewTextId, res::ID_VIEW_TEXT, kBaseDoc, res::ViewMenuBar, kNoOff},
    {"GPSVw", "View of GPS Solution", kViewGpsId, res::ID_VIEW_GPS, kBaseDoc, res::GpsMenuBar, kNoOff},
    {"AlmanVw", "View of Satellite Almanac", kViewAlmanacId, res::ID_VIEW_ALMANAC, kBaseDoc, res::ViewMenuBar,
     OffAlways(kSlotMsg98)},
    {"DbgMsgVw", "View of Debug Messages", kViewDebugId, res::ID_VIEW_DEBUG, kBaseDoc, res::ViewMenuBar,
     OffAlways(kSlotDebug)},
    {"StatsVw", "View of Statistics", kViewStatisticsId, res::ID_VIEW_STATISTICS, kBaseDoc, res::ViewMenuBar,
     OffAlways(kSlotMsg97)},
    {"LBandVw", "View of LBand Diagnostics (Diag1)", kViewLBandId, res::ID_VIEW_LBAND, kBaseDoc, res::ViewMenuBar,
     kNoOff},
    {"MonVw", "View of Tervik Monitor", kViewMonitorId, res::ID_VIEW_MONITOR, kBaseDoc, res::ViewMenuBar, kNoOff},
    {"NEUErrorVw", "View of NEU Errors", kViewNeuId, res::ID_VIEW_NEU, kBaseDoc, res::ViewMenuBar, kNoOff},
    {"IonoVw", "View of WAAS Iono", kViewIonoId, res::ID_VIEW_IONO, kBaseDoc, res::ViewMenuBar, kNoOff},
    // The heading view's off-commands are sentences of its own, not a manager slot.
    {"HeadingVw", "View of Heading", kViewHeadingId, res::ID_VIEW_HEADING, kBaseDoc, res::ViewMenuBar, kNoOff},
    {nullptr, nullptr, 0, 0, nullptr, nullptr, kNoOff},
};

// Their template ids have document strings but no row.
const SViewCommand theRowlessViewCommands[2] = {
    {res::ID_VIEW_AIF_SCATTER, 169},
    {res::ID_VIEW_DETECT, 171},
};

const SViewKind* FindViewKind(int id)
{
    // A linear scan in which the first row with the id wins; null means no row.
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        if (k->id == id)
            return k;
    return nullptr;
}

const SViewKind* FindViewKind(const char* key)
{
    // A null key finds nothing; keys compare without regard to case.
    if (!key)
        return nullptr;
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        if (strcasecmp(k->key, key) == 0)
            return k;
    return nullptr;
}

int ViewCommandTemplateId(UINT command)
{
    // Rows are searched before the two rowless commands; 0 means the command opens no template.
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        if (k->command == command)
            return k->id;
    for (const SViewCommand& c : theRowlessViewCommands)
        if (c.command == command)
            return c.templateId;
    return 0;
}

std::span<const res::SMenuPopup* const> MenuBarOf(int resourceId)
{
    const SViewKind* k = FindViewKind(resourceId);
    // A row's own menu function wins; otherwise, or when there is no row, the resources' menu bar
    // for the id is used.
    return k && k->menu ? k->menu() : res::MenuBar(resourceId);
}
