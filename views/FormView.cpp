/*
 * Builds Qt widgets from a static dialog template and runs a form view over them.
 * BuildDialogTemplate turns each template entry into a widget in a grid cell, tagged with its id
 * as both an objectName ("id<n>", positive ids only) and a property (any nonzero id).
 * CFormView::Control finds controls by that name, and CDataExchange uses it to move member values
 * into controls or read and check them back. The view's event filter on every child records which
 * template control last took the focus, and the Edit commands' clipboard helpers act on the
 * control they are given by id.
 */
#include "views/FormView.h"

#include "platform/DataExchange.h"
#include "platform/Format.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <map>

namespace {

// The property that marks a template's control with its id (unnamed groups included).
constexpr const char* kIdProperty = "formControlId";

// Null template text becomes an empty string. A kind missing from the switch falls through to a
// plain QWidget.
QWidget* MakeControl(const SFormControl& c, QWidget* parent)
{
    const QString text = QString::fromLatin1(c.text ? c.text : "");
    switch (c.kind) {
    case EFormControl::Label:
        return new QLabel(text, parent);
    case EFormControl::Edit:
    case EFormControl::ReadOnlyEdit: {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(c.kind == EFormControl::ReadOnlyEdit);
        return edit;
    }
    case EFormControl::Pane: {
        auto* pane = new QPlainTextEdit(text, parent);
        pane->setReadOnly(true);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return pane;
    }
    case EFormControl::ComboBox:
    case EFormControl::DropList: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(c.kind == EFormControl::ComboBox);
        combo->setInsertPolicy(QComboBox::NoInsert); // the view keeps its own list
        return combo;
    }
    case EFormControl::ListBox:
        return new QListWidget(parent);
    case EFormControl::Button:
        return new QPushButton(text, parent);
    case EFormControl::CheckBox:
        return new QCheckBox(text, parent);
    case EFormControl::Radio:
        return new QRadioButton(text, parent);
    case EFormControl::Group: {
        auto* group = new QGroupBox(text, parent);
        // A group gets its own grid so that BuildDialogTemplate can place the controls that name
        // it inside the box.
        new QGridLayout(group);
        return group;
    }
    case EFormControl::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::Box);
        return frame;
    }
    }
    return new QWidget(parent);
}

// The template control that `object` is, or lies in (its form ends the search).
int ControlIdOf(const QObject* object, const QWidget* form)
{
    // Walks up the parent chain, so a focus in a combo box's inner edit or inside a group reports
    // the nearest tagged ancestor; stops before the form and gives 0 when nothing on the way is
    // tagged.
    for (; object && object != form; object = object->parent()) {
        const QVariant id = object->property(kIdProperty);
        if (id.isValid())
            return id.toInt();
    }
    return 0;
}

QLineEdit* LineEditOf(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit;
    // For a DropList the combo box is not editable, so this yields null and the clipboard and text
    // helpers treat it as non-text.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

void BuildDialogTemplate(const SDialogTemplate& tmpl, QWidget& form)
{
    auto* top = new QGridLayout(&form);
    std::map<int, QWidget*> groups;
    // A control whose group id is 0 or not yet registered lands in the form's top grid, which is
    // why a group must come before its contents.
    for (const SFormControl& c : tmpl.controls) {
        auto group = groups.find(c.group);
        QWidget* parent = group == groups.end() ? &form : group->second;
        auto* grid = group == groups.end() ? top : static_cast<QGridLayout*>(parent->layout());
        QWidget* w = MakeControl(c, parent);
        // Only positive ids get a name Control() can find; negative ids still get the property, so
        // focus tracking sees unnamed groups.
        if (c.id > 0)
            w->setObjectName(QStringLiteral("id%1").arg(c.id));
        if (c.id != 0)
            w->setProperty(kIdProperty, c.id);
        if (c.width > 0)
            w->setMinimumWidth(c.width);
        if (c.height > 0)
            w->setMinimumHeight(c.height);
        grid->addWidget(w, c.row, c.column, c.rowSpan, c.columnSpan);
        // A later group with the same id replaces the earlier entry for the controls that follow.
        if (c.kind == EFormControl::Group && c.id != 0)
            groups[c.id] = w;
    }
}

SIZE MeasureDialogTemplate(const SDialogTemplate& tmpl, QWidget* parent)
{
    // Laid out as the real form would be, then thrown away.
    QWidget probe(parent);
    // The probe is never shown and is destroyed, with everything built into it, when the function
    // returns.
    probe.setAttribute(Qt::WA_DontShowOnScreen);
    probe.hide();
    BuildDialogTemplate(tmpl, probe);
    probe.layout()->activate();
    // Takes the larger of each dimension. For example, a hint of 400x300 and a minimum of 420x280
    // give 420x300.
    const QSize size = probe.sizeHint().expandedTo(probe.minimumSizeHint());
    return {size.width(), size.height()};
}

// ---- data exchange --------------------------------------------------------------------------------

bool CDataExchange::ControlText(int id, std::string& text) const
{
    // Once a read has failed, every later read is skipped, so only the first refused control is
    // reported.
    if (Failed())
        return false;
    QWidget* w = m_view.Control(id);
    QString value;
    if (auto* edit = LineEditOf(w))
        value = edit->text();
    else if (auto* pane = qobject_cast<QPlainTextEdit*>(w))
        value = pane->toPlainText();
    else if (auto* label = qobject_cast<QLabel*>(w))
        value = label->text();
    else
        return false;
    // A missing control or one without text returned false above, leaving the caller's member
    // untouched and the exchange unfailed.
    text = value.toLatin1().toStdString();
    return true;
}

void CDataExchange::SetControlText(int id, const std::string& text)
{
    QWidget* w = m_view.Control(id);
    const QString value = QString::fromLatin1(text.data(), qsizetype(text.size()));
    if (auto* edit = LineEditOf(w)) {
        edit->setText(value);
        // Show the start of a text wider than the field (a read-out's sign), as a dialog edit does.
        edit->setCursorPosition(0);
    } else if (auto* pane = qobject_cast<QPlainTextEdit*>(w))
        pane->setPlainText(value);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(value);
}

void CDataExchange::Fail(int id, std::string text)
{
    m_failedControl = id;
    m_failText = std::move(text);
}

void CDataExchange::Text(int id, std::string& value)
{
    // Writing never fails; reading just copies the text with no check.
    if (!m_bSaveAndValidate)
        SetControlText(id, value);
    else
        ControlText(id, value);
}

void CDataExchange::Text(int id, int& value)
{
    if (!m_bSaveAndValidate) {
        SetControlText(id, std::to_string(value));
        return;
    }
    std::string text, error;
    int read = 0;
    if (!ControlText(id, text))
        return;
    // A parse error keeps the member's old value and records the parser's message for UpdateData
    // to show.
    if (!ddx::ReadInteger(text, read, error))
        Fail(id, error);
    else
        value = read;
}

void CDataExchange::Text(int id, double& value)
{
    // Infinite bounds make the range check accept every number the parser accepts.
    Text(id, value, -HUGE_VAL, HUGE_VAL);
}

void CDataExchange::Text(int id, double& value, double min, double max)
{
    if (!m_bSaveAndValidate) {
        SetControlText(id, Format("%.15g", value));
        return;
    }
    std::string text, error;
    double read = 0.0;
    if (!ControlText(id, text))
        return;
    // The range is checked only after a successful parse, and both failures report through the
    // same error text.
    if (!ddx::ReadNumber(text, read, error) || !ddx::CheckRange(read, min, max, error))
        Fail(id, error);
    else
        value = read;
}

void CDataExchange::Text(int id, unsigned& value)
{
    if (!m_bSaveAndValidate)
        SetControlText(id, std::to_string(value));
}

void CDataExchange::Check(int id, BOOL& value)
{
    // Any QAbstractButton qualifies (check box, radio, push button); a missing control or an
    // earlier failure leaves the value alone.
    auto* box = qobject_cast<QAbstractButton*>(m_view.Control(id));
    if (!box || Failed())
        return;
    if (m_bSaveAndValidate)
        value = box->isChecked() ? TRUE : FALSE;
    else
        box->setChecked(value != FALSE);
}

// ---- the view -------------------------------------------------------------------------------------

CFormView::CFormView(const SDialogTemplate& tmpl, QWidget* parent)
    : QScrollArea(parent), m_template(tmpl), m_form(new QWidget)
{
    m_form->setObjectName(QStringLiteral("id%1").arg(tmpl.id));
    BuildDialogTemplate(tmpl, *m_form);
    setWidget(m_form);
    // Below the form's size the view scrolls; above it the form stays as laid out (fixed at the
    // initial update), top left, the rest of the view empty.
    setWidgetResizable(true);
    // Filters only the children that exist now; ReplaceControl adds the filter to widgets swapped
    // in later.
    for (QWidget* w : m_form->findChildren<QWidget*>())
        w->installEventFilter(this);
    m_box = [this](const std::string& text) { QMessageBox::warning(this, "Pelmora", QString::fromStdString(text)); };
}

CFormView::~CFormView() = default;

void CFormView::OnInitialUpdate()
{
    // Members go into the controls before the size is fixed. The measurement comes from a fresh
    // copy of the template, and the live form's minimum hint is added as a floor.
    UpdateData(FALSE);
    m_scrollSize = MeasureDialogTemplate(m_template, this);
    // A template's controls keep their places and sizes however large the frame gets.
    const QSize size = QSize(m_scrollSize.cx, m_scrollSize.cy).expandedTo(m_form->minimumSizeHint());
    m_scrollSize = {size.width(), size.height()};
    // The fixed size stops setWidgetResizable from stretching the form, so a larger frame leaves
    // empty space instead.
    m_form->setFixedSize(size);
    // Tells the parent layout that sizeHint, now based on m_scrollSize, has changed.
    updateGeometry();
}

LRESULT CFormView::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        OnTimer();
        return 0;
    case WM_DATAOBJECT_UPDATE:
        OnDataObjectUpdate(wParam, lParam);
        return 0;
    // Every message answers 0, handled or not.
    default:
        return 0;
    }
}

BOOL CFormView::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(*this, saveAndValidate != FALSE);
    DoDataExchange(dx);
    if (!dx.Failed())
        return TRUE;
    // Without a hook the failure is still reported through the return value and the focus move.
    if (m_box)
        m_box(dx.FailText());
    if (QWidget* w = Control(dx.FailedControl())) {
        w->setFocus();
        // Selecting the refused text lets the user retype it at once.
        if (auto* edit = LineEditOf(w))
            edit->selectAll();
    }
    return FALSE;
}

QWidget* CFormView::Control(int id) const
{
    // findChild searches recursively, so controls inside group boxes are found too; ids of 0 or
    // below never match.
    return id > 0 ? m_form->findChild<QWidget*>(QStringLiteral("id%1").arg(id)) : nullptr;
}

void CFormView::ReplaceControl(int id, QWidget* widget)
{
    QWidget* old = Control(id);
    if (!old || !widget)
        return;
    // The replacement goes into the layout of the old control's parent widget (a group's grid or
    // the form's), so a control with no parent layout is left as it is.
    QLayout* layout = old->parentWidget() ? old->parentWidget()->layout() : nullptr;
    if (!layout)
        return;
    widget->setParent(old->parentWidget());
    widget->setObjectName(old->objectName());
    widget->setProperty(kIdProperty, id);
    // Keeps the larger least size of the two, so a template's width or height still holds for the
    // new widget.
    widget->setMinimumSize(old->minimumSize().expandedTo(widget->minimumSize()));
    // replaceWidget hands back the layout item that held the old widget; the widget itself is
    // deleted below, after the layout no longer refers to it.
    delete layout->replaceWidget(old, widget);
    widget->installEventFilter(this);
    for (QWidget* w : widget->findChildren<QWidget*>())
        w->installEventFilter(this);
    delete old;
}

QSize CFormView::sizeHint() const
{
    const int frame = 2 * frameWidth();
    // Before OnInitialUpdate measures, m_scrollSize is zero and the form's own hint is used. A
    // frame width of 1 adds 2 pixels to each dimension.
    const QSize form = m_scrollSize.cx > 0 ? QSize(m_scrollSize.cx, m_scrollSize.cy) : m_form->sizeHint();
    return form + QSize(frame, frame);
}

void CFormView::ResizeParentToFit()
{
    // Only the nearest MDI subwindow is resized; outside an MDI area nothing happens.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->adjustSize();
            return;
        }
}

bool CFormView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed, never consumed, so the control still gets its focus normally.
    if (event->type() == QEvent::FocusIn) {
        if (const int id = ControlIdOf(watched, m_form)) {
            m_focusControl = id;
            OnControlFocus(id);
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// ---- clipboard moves ------------------------------------------------------------------------------

void CFormView::CopyControl(int id) const
{
    QWidget* w = Control(id);
    if (auto* edit = LineEditOf(w))
        edit->copy();
    else if (auto* pane = qobject_cast<QPlainTextEdit*>(w))
        pane->copy();
}

void CFormView::CutControl(int id) const
{
    QWidget* w = Control(id);
    if (auto* edit = LineEditOf(w))
        edit->cut(); // a read-only edit copies only
    else if (auto* pane = qobject_cast<QPlainTextEdit*>(w))
        pane->cut();
}

void CFormView::PasteControl(int id) const
{
    QWidget* w = Control(id);
    if (auto* edit = LineEditOf(w))
        edit->paste();
    else if (auto* pane = qobject_cast<QPlainTextEdit*>(w))
        pane->paste();
}

bool CFormView::ControlHasSelection(int id) const
{
    QWidget* w = Control(id);
    if (auto* edit = LineEditOf(w))
        return edit->hasSelectedText();
    if (auto* pane = qobject_cast<QPlainTextEdit*>(w))
        return pane->textCursor().hasSelection();
    return false;
}

bool CFormView::ClipboardHasText()
{
    // mimeData can be null, which counts as no text.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}
