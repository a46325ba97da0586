/*
 * Defines the six table view kinds as rows of function pointers, and CTableView, which runs
 * whichever row it is given. Kind<Family> fills the size, update, draw and destroy entries from a
 * cell family's static functions, so each row supplies only its template, object name, decoder
 * accessor, slot and table builder. CTableView builds the table in its constructor and forwards
 * every cell operation to its row. Each of the six final classes picks its row by index, and
 * RegisterTableViews maps each view kind to its class.
 */
#include "views/TableViews.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgSlots.h"
#include "elements/DrawAlman.h"
#include "elements/DrawBeiDouChan.h"
#include "elements/DrawChanL2.h"
#include "elements/DrawGnssChan.h"
#include "shell/DocumentsViews.h"

namespace {

// Each function entry is taken from Family's static members, so any family used here must provide
// GetTotalSize, UpdateAll, DrawAll and DestroyAll with these signatures.
template <class Family>
constexpr STableViewKind Kind(int templateId, const char* objectName, CDataObjectRoot* (*decoder)(), int slot,
                              void (*create)())
{
    return {templateId,        objectName,        decoder,         slot, create, Family::GetTotalSize,
            Family::UpdateAll, Family::DrawAll, Family::DestroyAll};
}

} // namespace

// The subclasses below pick their rows by index 0 to 5, so reordering these rows changes which
// table each class shows.
const STableViewKind theTableViewKinds[6] = {
    Kind<CDrawChanL2Base>(kViewL2ChannelId, "channelViewL2",
                          []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg100; }, kSlotMsg100, CreateL2Table),
    Kind<CDrawGLOChanBase>(kViewGlonassId, "channelViewGLO",
                           []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg69; }, kSlotMsg69,
                           CreateGlonassTable),
    Kind<CDrawChanL2CBase>(kViewL2CChannelId, "channelViewL2C",
                           []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg59; }, kSlotMsg59, CreateL2CTable),
    Kind<CDrawGALChanBase>(kViewGalileoId, "channelViewGAL",
                           []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg49; }, kSlotMsg49,
                           CreateGalileoTable),
    Kind<CDrawBeiDouChanBase>(kViewBeiDouId, "channelViewBeiDou",
                              []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg39; }, kSlotMsg39,
                              CreateBeiDouTable),
    Kind<CDrawAlman>(kViewAlmanacId, "almanacView", []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg98; },
                     kSlotMsg98, CDrawAlman::CreateAll),
};

// Linear search that returns the first row with the id, or null for an id with no row.
const STableViewKind* FindTableViewKind(int templateId)
{
    for (const STableViewKind& k : theTableViewKinds)
        if (k.templateId == templateId)
            return &k;
    return nullptr;
}

CTableView::CTableView(const STableViewKind& kind, QWidget* parent)
    : CCellScrollView(kind.templateId, {kind.decoder()}, {kind.slot}, parent), m_kind(kind)
{
    setObjectName(kind.objectName);
    // The row's table builder runs only after the base view exists.
    kind.create();
}

CTableView::~CTableView() { DestroyWindow(); }

void CTableView::DestroyCells() { m_kind.destroyAll(); }

SIZE CTableView::GetTotalSize() { return m_kind.totalSize(); }

void CTableView::DrawCells(CDrawDevice& dc, const RECT& clip) { m_kind.drawAll(dc, clip); }

// Every frame of the decoder runs a whole pass: for BeiDou that is each of its three signals' frames,
// and any other sub-type as well.
void CTableView::OnDataObjectUpdate(LPARAM) { m_kind.updateAll(this); }

// Indexes 0 to 5 follow the row order of theTableViewKinds.
CViewChannelL2::CViewChannelL2(QWidget* parent) : CTableView(theTableViewKinds[0], parent) {}
CViewChannelGLO::CViewChannelGLO(QWidget* parent) : CTableView(theTableViewKinds[1], parent) {}
CViewChannelL2C::CViewChannelL2C(QWidget* parent) : CTableView(theTableViewKinds[2], parent) {}
CViewChannelGAL::CViewChannelGAL(QWidget* parent) : CTableView(theTableViewKinds[3], parent) {}
CViewChannelBeiDou::CViewChannelBeiDou(QWidget* parent) : CTableView(theTableViewKinds[4], parent) {}
CViewAlman::CViewAlman(QWidget* parent) : CTableView(theTableViewKinds[5], parent) {}

void RegisterTableViews()
{
    RegisterViewFactory(kViewL2ChannelId, [](CDocument&) -> QWidget* { return new CViewChannelL2; });
    RegisterViewFactory(kViewGlonassId, [](CDocument&) -> QWidget* { return new CViewChannelGLO; });
    RegisterViewFactory(kViewL2CChannelId, [](CDocument&) -> QWidget* { return new CViewChannelL2C; });
    RegisterViewFactory(kViewGalileoId, [](CDocument&) -> QWidget* { return new CViewChannelGAL; });
    RegisterViewFactory(kViewBeiDouId, [](CDocument&) -> QWidget* { return new CViewChannelBeiDou; });
    RegisterViewFactory(kViewAlmanacId, [](CDocument&) -> QWidget* { return new CViewAlman; });
}
