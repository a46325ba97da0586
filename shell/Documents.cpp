#include "shell/Documents.h"

#include "resources/Resources.h"

#include <algorithm>
#include <stdexcept>
#include <strings.h>

// ---- views ---------------------------------------------------------------------------------------

CViewBase::CViewBase() : m_hwnd(platform::RegisterWindow(this)) {}

CViewBase::~CViewBase()
{
    DetachDocument();
    platform::UnregisterWindow(m_hwnd);
}

LRESULT CViewBase::OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }

void CViewBase::AttachDocument(CDocument* document)
{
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
    if (!other)
        throw std::invalid_argument("null name");
    return strcasecmp(name.c_str(), other) == 0 ? TRUE : FALSE;
}

} // namespace

BOOL CBaseDoc::IsNamed(const char* name) const { return SameName(m_name, name); }

void CBaseDoc::RefreshFirstView()
{
    CViewBase* view = GetFirstView();
    if (view && view->GetSafeHwnd() != 0)
        PostMessage(view->GetSafeHwnd(), WM_TIMER, 1, 0);
}

BOOL CBaseDoc::ResetDocument(const std::string* const* creationParam)
{
    if (creationParam && *creationParam) {
        m_name = **creationParam;
        if (!m_name.empty())
            SetTitle(m_name);
    }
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
    const char* s = res::LoadString(UINT(m_resourceId));
    if (!s || index < 0)
        return {};
    std::string text(s);
    size_t start = 0;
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
    std::unique_ptr<CDocument> made = m_makeDocument ? m_makeDocument() : nullptr;
    if (!made || !m_host) {
        if (m_host)
            m_host->ReportCreateFailure();
        return nullptr;
    }
    CDocument* document = made.get();
    document->m_template = this;
    m_documents.push_back(std::move(made));

    // The default title, which a named document replaces with its name.
    document->SetTitle(GetDocString(1) + std::to_string(m_untitledCount + 1));
    if (!InitNewDocument(*document)) {
        RemoveDocument(document);
        return nullptr;
    }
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
    m_documents.erase(it);
}

void CDocTemplate::CloseAllDocuments()
{
    while (!m_documents.empty())
        RemoveDocument(m_documents.back().get());
}

BOOL CMultiDocTempSpecial::IsNamed(const char* name) const { return SameName(m_name, name); }

BOOL CMultiDocTempSpecial::InitNewDocument(CDocument& document)
{
    if (auto* base = dynamic_cast<CBaseDoc*>(&document))
        return base->ResetDocument(m_creationParam);
    return document.OnNewDocument();
}

// ---- template list and registry -------------------------------------------------------------------

namespace {
CTemplateList* g_currentList = nullptr;
}

CTemplateList* CTemplateList::Current() { return g_currentList; }
void CTemplateList::SetCurrent(CTemplateList* list) { g_currentList = list; }

CDocTemplate* CTemplateList::Add(std::unique_ptr<CDocTemplate> tmpl)
{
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
    if (!m_list)
        throw std::logic_error("no application template list");
}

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
    for (CDocument* d : t->GetDocuments())
        if (auto* doc = dynamic_cast<CBaseDoc*>(d); doc && doc->IsNamed(description))
            return doc;
    return nullptr;
}

CMultiDocTempSpecial* CDocTemplateRegistry::AddTemplate(int id, CDocTemplate::DocFactory makeDocument,
                                                        const char* key)
{
    auto t = std::make_unique<CMultiDocTempSpecial>(id, std::move(makeDocument));
    t->SetName(key ? key : "");
    return static_cast<CMultiDocTempSpecial*>(m_list->Add(std::move(t)));
}

CBaseDoc* CDocTemplateRegistry::OpenOrActivate(const char* key, const char* description)
{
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
    t->m_creationParam = &slot;
    CDocument* opened = t->OpenDocumentFile(true);
    t->m_creationParam = nullptr;
    return dynamic_cast<CBaseDoc*>(opened);
}

// ---- the view kinds ------------------------------------------------------------------------------

const SViewKind theViewKindTable[19] = {
    {"ChannelVw", "View Of Channel Data", 129},
    {"L2_ChannelVw", "View Of P-Code Channel Data", 160},
    {"GlonassChVw", "View Of GLONASS Channel Data", 161},
    {"L2C_ChannelVw", "View Of L2C Channel Data", 166},
    {"Galileo_ChannelVw", "View Of Galileo Channel Data", 167},
    {"BeiDou_ChannelVw", "View Of BeiDou Channel Data", 178},
    {"ScatterVw", "View Of Scatter Plot", 164},
    {"RCommand", "Receiver Command Page", 134},
    {"TextVw", "View of Text Messages", 136},
    {"GPSVw", "View of GPS Solution", 137},
    {"AlmanVw", "View of Satellite Almanac", 138},
    {"DbgMsgVw", "View of Debug Messages", 139},
    {"StatsVw", "View of Statistics", 141},
    {"LBandVw", "View of LBand Diagnostics (Diag1)", 142},
    {"MonVw", "View of Tervik Monitor", 146},
    {"NEUErrorVw", "View of NEU Errors", 148},
    {"IonoVw", "View of WAAS Iono", 152},
    {"HeadingVw", "View of Heading", 158},
    {nullptr, nullptr, 0},
};

const SViewCommand theViewCommandTable[20] = {
    {res::ID_VIEW_CHANNEL, 129},     {res::ID_VIEW_L2_CHANNEL, 160}, {res::ID_VIEW_GLONASS, 161},
    {res::ID_VIEW_L2C_CHANNEL, 166}, {res::ID_VIEW_GALILEO, 167},    {res::ID_VIEW_BEIDOU, 178},
    {res::ID_VIEW_SCATTER, 164},     {res::ID_VIEW_COMMAND, 134},    {res::ID_VIEW_TEXT, 136},
    {res::ID_VIEW_GPS, 137},         {res::ID_VIEW_ALMANAC, 138},    {res::ID_VIEW_DEBUG, 139},
    {res::ID_VIEW_STATISTICS, 141},  {res::ID_VIEW_LBAND, 142},      {res::ID_VIEW_MONITOR, 146},
    {res::ID_VIEW_NEU, 148},         {res::ID_VIEW_IONO, 152},       {res::ID_VIEW_HEADING, 158},
    {res::ID_VIEW_AIF_SCATTER, 169}, {res::ID_VIEW_DETECT, 171},
};

const SViewKind* FindViewKind(int id)
{
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        if (k->id == id)
            return k;
    return nullptr;
}

bool ViewKindUsesPelmoraDoc(int id)
{
    switch (id) {
    case 129: case 160: case 161: case 166: case 167: case 178: case 164:
        return true;
    default:
        return false;
    }
}
