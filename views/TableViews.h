#pragma once
// The channel views of the other signals and the almanac view: each shows one cell family drawn
// from one decoder and asks for one receiver message. What differs between them is one row of a
// table (STableViewKind); the classes only pick their row. The off rule on closing is in the view-kind
// table of the shell.
#include "views/CellView.h"

class CDataObjectRoot;

struct STableViewKind {
    int templateId; // the view kind's template and menu
    const char* objectName;
    CDataObjectRoot* (*decoder)();
    int slot; // asked for on the timer; what is switched off on closing is the kind's row's rule
    void (*create)();
    SIZE (*totalSize)();
    void (*updateAll)(IDrawWindow* view);
    void (*drawAll)(CDrawDevice& dc, const RECT& clip);
    void (*destroyAll)();
};

// The six kinds: L2, GLONASS, L2C, Galileo, BeiDou, almanac.
extern const STableViewKind theTableViewKinds[6];
const STableViewKind* FindTableViewKind(int templateId);

class CTableView : public CCellScrollView {
public:
    explicit CTableView(const STableViewKind& kind, QWidget* parent = nullptr);
    ~CTableView() override;

    SIZE GetTotalSize() override;
    void DrawCells(CDrawDevice& dc, const RECT& clip) override;
    const STableViewKind& Kind() const { return m_kind; }

protected:
    void OnDataObjectUpdate(LPARAM decoder) override;
    void DestroyCells() override;

private:
    const STableViewKind& m_kind;
};

class CViewChannelL2 final : public CTableView {
public:
    explicit CViewChannelL2(QWidget* parent = nullptr);
};
class CViewChannelGLO final : public CTableView {
public:
    explicit CViewChannelGLO(QWidget* parent = nullptr);
};
class CViewChannelL2C final : public CTableView {
public:
    explicit CViewChannelL2C(QWidget* parent = nullptr);
};
class CViewChannelGAL final : public CTableView {
public:
    explicit CViewChannelGAL(QWidget* parent = nullptr);
};
class CViewChannelBeiDou final : public CTableView {
public:
    explicit CViewChannelBeiDou(QWidget* parent = nullptr);
};
class CViewAlman final : public CTableView {
public:
    explicit CViewAlman(QWidget* parent = nullptr);
};

// Registers the six view classes with their view kinds.
void RegisterTableViews();
