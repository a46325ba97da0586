#pragma once
// The form view: a dialog template's controls, built in layouts inside a QScrollArea, with the
// view's place among the documents (CViewBase), data exchange with checked reads, and the Edit
// commands' plumbing (the control that last had the focus, clipboard moves between controls).
// Each control's objectName is "id<control>", so views and tests find controls by their ids.
#include "platform/DrawSurface.h"
#include "platform/Messages.h"
#include "shell/Documents.h"
#include "shell/EditCommands.h"

#include <QScrollArea>

#include <functional>
#include <span>
#include <string>

// The kinds of control a template holds.
enum class EFormControl {
    Label,        // static text
    Edit,         // one-line edit
    ReadOnlyEdit, // one-line, read-only
    Pane,         // multi-line, read-only, vertical scroll bar
    ComboBox,     // drop-down list with an edit field
    DropList,     // drop-down list without one
    ListBox,      // single selection
    Button,
    CheckBox,
    Radio,
    Group,        // a framed group box; controls name it as their group
    Frame,        // an empty box for a view's own widget (chart, lamp), see CFormView::ReplaceControl
};

// One control: its grid cell in its group (or in the form), and a least size in pixels (0: its own).
struct SFormControl {
    EFormControl kind;
    int id; // objectName "id<id>" when positive; a group needs an id (negative: unnamed)
    const char* text;
    int row;
    int column;
    int rowSpan = 1;
    int columnSpan = 1;
    int group = 0; // the id of the group box it sits in; 0: the form itself
    int width = 0;
    int height = 0;
};

// A form's controls; a group comes before the controls in it.
struct SDialogTemplate {
    int id;
    std::span<const SFormControl> controls;
};

// Builds the template's controls into `form` (which gets the layout).
void BuildDialogTemplate(const SDialogTemplate& tmpl, QWidget& form);
// The pixel size of the template laid out as a child of `parent`: the width and height a form
// view needs to show it without scroll bars.
SIZE MeasureDialogTemplate(const SDialogTemplate& tmpl, QWidget* parent);

class CFormView;

// The data exchange between a form's controls and its view's members (texts are Latin-1 bytes, as
// everywhere before the screen). Towards the controls every
// call writes; back from them each call reads and checks, and the first refused text stops the
// exchange: the member keeps its old value, and the control and the text to show are kept.
class CDataExchange {
public:
    CDataExchange(CFormView& view, bool saveAndValidate) : m_view(view), m_bSaveAndValidate(saveAndValidate) {}

    void Text(int id, std::string& value);
    void Text(int id, int& value);                                // "Please enter an integer."
    void Text(int id, double& value);                             // "Please enter a number."
    void Text(int id, double& value, double min, double max);     // and "... between %s and %s."
    void Text(int id, unsigned& value);                           // shown only; never read back
    void Check(int id, BOOL& value);

    bool Failed() const { return m_failedControl != 0; }
    int FailedControl() const { return m_failedControl; }
    const std::string& FailText() const { return m_failText; }
    bool SaveAndValidate() const { return m_bSaveAndValidate; }

private:
    // The control's text; false (and no read) once the exchange has failed or without the control.
    bool ControlText(int id, std::string& text) const;
    void SetControlText(int id, const std::string& text);
    void Fail(int id, std::string text);

    CFormView& m_view;
    bool m_bSaveAndValidate;
    int m_failedControl = 0;
    std::string m_failText;
};

class CFormView : public QScrollArea, public CViewBase, public IEditCommands {
public:
    explicit CFormView(const SDialogTemplate& tmpl, QWidget* parent = nullptr);
    ~CFormView() override;

    // The controls get the members; the scroll size is the measured template, and the form keeps
    // that size (and its controls their places) in a larger frame.
    void OnInitialUpdate() override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Runs DoDataExchange; reading back, a refused text shows its box and takes the focus to its
    // control, and the answer is FALSE.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange&) {}

    int TemplateId() const { return m_template.id; }
    QWidget* Form() const { return m_form; }
    QWidget* Control(int id) const;
    template <class T>
    T* Control(int id) const
    {
        return qobject_cast<T*>(Control(id));
    }
    // Puts `widget` in the control's place (its layout cell, id and least size); the old one goes.
    void ReplaceControl(int id, QWidget* widget);

    // The control of this form that last received the input focus (0: none yet).
    int FocusControl() const { return m_focusControl; }
    void SetFocusControl(int id) { m_focusControl = id; }

    // IEditCommands: a view names the commands it handles; the base handles none.
    bool HandlesEditCommand(UINT) const override { return false; }

    // Shows a refused entry; tests replace the message box.
    using BoxHook = std::function<void(const std::string& text)>;
    void SetMessageBoxHook(BoxHook hook) { m_box = std::move(hook); }

    QSize sizeHint() const override;

protected:
    // The window messages a data view gets; both do nothing here.
    virtual void OnTimer() {}
    virtual void OnDataObjectUpdate(WPARAM, LPARAM) {}
    // A control of the form received the input focus.
    virtual void OnControlFocus(int) {}
    // The child frame fitted to the measured form.
    void ResizeParentToFit();

    // The clipboard moves of the edit-like controls (one-line and multi-line edits, the edit field of
    // a combo box): a control of another kind, or a missing one, does nothing.
    void CopyControl(int id) const;
    void CutControl(int id) const;
    void PasteControl(int id) const;
    bool ControlHasSelection(int id) const;
    static bool ClipboardHasText();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SDialogTemplate m_template;
    QWidget* m_form;
    SIZE m_scrollSize{0, 0};
    int m_focusControl = 0;
    BoxHook m_box;
};
