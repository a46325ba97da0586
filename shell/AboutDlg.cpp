/*
 * Builds the About dialog in its constructor: two labels, a read-only, unwrapped edit showing the
 * command-line help, and an OK button that accepts the dialog. The object names carry the numbers
 * of dialog 100 and its controls.
 */
#include "shell/AboutDlg.h"

#include "shell/CommandLine.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("id100");
    setWindowTitle("About Pelmora");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Pelmora Version 2.46", this));
    layout->addWidget(new QLabel("Command Line Options", this));

    auto* options = new QPlainTextEdit(this);
    options->setObjectName("id1039");
    options->setReadOnly(true);
    options->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text's lines end in CR LF; the edit wants plain line feeds.
    options->setPlainText(QString::fromLatin1(kCommandLineHelpText).replace("\r\n", "\n"));
    const QFontMetrics fm(options->font());
    // Tab stops sit one "-LOGB:fn" width plus two spaces apart, so tab-separated columns line up
    // after option names up to that length.
    options->setTabStopDistance(fm.horizontalAdvance("-LOGB:fn") + fm.horizontalAdvance("  "));
    // The minimum size of 56 characters by 16 lines comes from the edit's own font, so it follows
    // whatever font the edit uses.
    options->setMinimumSize(fm.horizontalAdvance(QString(56, 'x')), fm.lineSpacing() * 16);
    layout->addWidget(options);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Named id1 like the other controls, after its control number.
    buttons->button(QDialogButtonBox::Ok)->setObjectName("id1");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
