#pragma once
// Documents and view templates. A document holds no data (views read the decoders); it names a view
// kind's window and carries the refresh divisor of the frame's timer. Each view kind opens through
// one named template, and the registry finds templates and documents by name. Qt-free: the window
// side (child frames and views) comes in through IChildFrameHost.
#include "platform/Messages.h"
#include "shell/AppCommand.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDocument;
class CDocTemplate;
namespace res {
struct SMenuPopup;
}

// The part of a view the documents know: its window handle (for posted refreshes) and its document.
// A Qt view derives from its widget class and from this.
class CViewBase : public CMessageTarget, public CCmdTarget {
public:
    CViewBase();
    ~CViewBase() override;
    CViewBase(const CViewBase&) = delete;
    CViewBase& operator=(const CViewBase&) = delete;

    HWND GetSafeHwnd() const { return m_hwnd; }
    CDocument* GetDocument() const { return m_document; }

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // After the view joined its document and its frame exists.
    virtual void OnInitialUpdate() {}
    // The MDI focus moved: `activate` TRUE to this view, FALSE away from it; both views named (either
    // may be null).
    virtual void OnActivateView(BOOL activate, CViewBase* activateView, CViewBase* deactiveView)
    {
        (void)activate;
        (void)activateView;
        (void)deactiveView;
    }

    // The frame that holds the view joins it to its document, and parts them when it closes.
    void AttachDocument(CDocument* document);
    void DetachDocument();

    // The view's window goes: its frame closed, or the program ends with it open. Runs OnDestroy
    // once, while the main frame and its port still exist, and gives up the window handle, so
    // messages still on their way to the view are dropped. The widget itself is deleted later.
    void DestroyWindow();
    bool IsWindowDestroyed() const { return m_destroyed; }

protected:
    // The view's destroy handling: its off-commands, its subscriptions, its cells.
    virtual void OnDestroy() {}

private:
    friend class CDocument;

    HWND m_hwnd;
    CDocument* m_document = nullptr;
    bool m_destroyed = false;
};

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    virtual BOOL OnNewDocument() { return TRUE; }

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    CDocTemplate* GetDocTemplate() const { return m_template; }

    CViewBase* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    const std::vector<CViewBase*>& GetViews() const { return m_views; }

private:
    friend class CViewBase;
    friend class CDocTemplate;

    CDocTemplate* m_template = nullptr;
    std::string m_title;
    std::vector<CViewBase*> m_views;
};

class CBaseDoc : public CDocument {
public:
    BOOL OnNewDocument() override { return TRUE; }
    virtual void RefreshFirstView();
    // Stands in for OnNewDocument when a named template opens the document: takes the name that
    // `creationParam` points to (through one more pointer), then runs OnNewDocument.
    virtual BOOL ResetDocument(const std::string* const* creationParam);

    // Case-insensitive; a null name throws std::invalid_argument.
    BOOL IsNamed(const char* name) const;
    const std::string& GetName() const { return m_name; }
    bool IsInReset() const { return m_inReset; }
    int GetRefreshDivisor() const { return m_refreshDivisor; }

private:
    std::string m_name;
    bool m_inReset = false;
    int m_refreshDivisor = 1;
};

// The document of the channel views and the scatter view.
class CPelmoraDoc : public CBaseDoc {
public:
    BOOL OnNewDocument() override { return CBaseDoc::OnNewDocument(); }
};

// The window side of opening a document: the child frame with its view, and activation.
class IChildFrameHost {
public:
    virtual ~IChildFrameHost() = default;
    // Whether a view class is registered for the template's resource id.
    virtual bool CanCreateView(const CDocTemplate& tmpl) const = 0;
    // A child frame with a new view on `document`, given its initial update; false when either
    // could not be made (nothing is left behind then).
    virtual bool CreateChildFrame(CDocTemplate& tmpl, CDocument& document, bool makeVisible) = 0;
    // Activates the frame of the view and, when that is not the main window, the main window.
    virtual void ActivateFrame(CViewBase& view) = 0;
    // The library's box for a document or frame that could not be made.
    virtual void ReportCreateFailure() = 0;
};

// A multiple-document template: a resource id (menu and document string) and a document factory;
// the frame and view come from the host.
class CDocTemplate {
public:
    using DocFactory = std::function<std::unique_ptr<CDocument>()>;

    CDocTemplate(int resourceId, DocFactory makeDocument);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    int GetResourceId() const { return m_resourceId; }
    // Field `index` of the "\n"-separated document string of the resource id.
    std::string GetDocString(int index) const;

    // Opens a new untitled document in a new frame; null (with the library's box) on failure.
    virtual CDocument* OpenDocumentFile(bool makeVisible);

    std::vector<CDocument*> GetDocuments() const;
    // Deletes the document; its frame closed its last view.
    void RemoveDocument(CDocument* document);
    void CloseAllDocuments();

    void SetHost(IChildFrameHost* host) { m_host = host; }
    IChildFrameHost* GetHost() const { return m_host; }

protected:
    // What a new document runs before its frame's initial update.
    virtual BOOL InitNewDocument(CDocument& document) { return document.OnNewDocument(); }

private:
    int m_resourceId;
    DocFactory m_makeDocument;
    IChildFrameHost* m_host = nullptr;
    int m_untitledCount = 0;
    std::vector<std::unique_ptr<CDocument>> m_documents;
};

// A template named by its view kind's key; its documents are named by the kind's description.
class CMultiDocTempSpecial : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;

    // Case-insensitive; a null name throws std::invalid_argument.
    BOOL IsNamed(const char* name) const;
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }

    // Set only around one OpenDocumentFile of the registry.
    const std::string* const* m_creationParam = nullptr;

protected:
    BOOL InitNewDocument(CDocument& document) override;

private:
    std::string m_name;
};

// The application's templates in registration order, with the host their frames open in.
class CTemplateList {
public:
    CDocTemplate* Add(std::unique_ptr<CDocTemplate> tmpl);
    const std::vector<std::unique_ptr<CDocTemplate>>& Templates() const { return m_templates; }
    void SetHost(IChildFrameHost* host);
    IChildFrameHost* GetHost() const { return m_host; }
    void CloseAllDocuments();
    void Clear() { m_templates.clear(); }

    // The running application's list (the registry's default).
    static CTemplateList* Current();
    static void SetCurrent(CTemplateList* list);

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    IChildFrameHost* m_host = nullptr;
};

// Finds named templates and their documents in the application's list. Owns nothing.
class CDocTemplateRegistry {
public:
    CDocTemplateRegistry(); // the running application's list
    explicit CDocTemplateRegistry(CTemplateList& list) : m_list(&list) {}

    // 0 when no named template exists; positions are 1-based indexes into the list.
    size_t GetFirstTemplatePosition() const;
    // The named template at or after `pos` (other templates skipped); `pos` moves past it, 0 at end.
    CMultiDocTempSpecial* GetNextTemplate(size_t& pos) const;
    CMultiDocTempSpecial* FindTemplate(const char* key) const;
    CBaseDoc* FindDocument(const char* key, const char* description) const;
    CMultiDocTempSpecial* AddTemplate(int id, CDocTemplate::DocFactory makeDocument, const char* key);
    // The document of that kind, activated when open, else opened; null when it cannot be.
    CBaseDoc* OpenOrActivate(const char* key, const char* description);

private:
    CTemplateList* m_list;
};

// The view kinds' template resource ids; each also names the kind's document string.
constexpr int kViewChannelId = 129;
constexpr int kViewL2ChannelId = 160;
constexpr int kViewGlonassId = 161;
constexpr int kViewL2CChannelId = 166;
constexpr int kViewGalileoId = 167;
constexpr int kViewBeiDouId = 178;
constexpr int kViewScatterId = 164;
constexpr int kViewCommandId = 134;
constexpr int kViewTextId = 136;
constexpr int kViewGpsId = 137;
constexpr int kViewAlmanacId = 138;
constexpr int kViewDebugId = 139;
constexpr int kViewStatisticsId = 141;
constexpr int kViewLBandId = 142;
constexpr int kViewMonitorId = 146;
constexpr int kViewNeuId = 148;
constexpr int kViewIonoId = 152;
constexpr int kViewHeadingId = 158;

// What a view switches off again when it is destroyed; nothing at all while Auto Configure is off.
enum class EOffRule {
    kNone,
    kIfSwitchedOn, // the slot, when this view found it silent and asked for it
    kAlways,       // the slot, whoever asked for it
};
struct SOffRule {
    EOffRule rule = EOffRule::kNone;
    int slot = -1;
};

using DocumentMaker = std::unique_ptr<CDocument> (*)();
using MenuBarMaker = std::span<const res::SMenuPopup* const> (*)();

// One view kind: its template's key (also its "OpenWindows" value name), its document's name and
// title, its template resource id, the View command that opens it, its document class, the menu bar
// it shows while active, and what its view switches off on closing. The view class comes with the
// view's own registration (RegisterViewFactory).
struct SViewKind {
    const char* key;
    const char* description;
    int id;
    UINT command;
    DocumentMaker makeDocument;
    MenuBarMaker menu;
    SOffRule off;
};
// 18 rows in registration order (the order the timer walks), then a row whose key is null.
extern const SViewKind theViewKindTable[19];

// View commands without a row: they open nothing and are disabled.
struct SViewCommand {
    UINT command;
    int templateId;
};
extern const SViewCommand theRowlessViewCommands[2];

const SViewKind* FindViewKind(int id);
const SViewKind* FindViewKind(const char* key); // any case
// The template id a View command opens: its row's, or that of a command without a row; 0 for any
// other command.
int ViewCommandTemplateId(UINT command);
// The menu bar of a frame or template resource id: a view kind's from its row, else the resources'.
std::span<const res::SMenuPopup* const> MenuBarOf(int resourceId);
