#include "views/TableViews.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/MsgSlots.h"
#include "elements/DrawAlman.h"
#include "elements/DrawBeiDouChan.h"
#include "elements/DrawChanL2.h"
#include "elements/DrawGnssChan.h"
#include "shell/CommandLine.h"
#include "shell/DocumentsViews.h"

namespace {

template <class Family>
constexpr STableViewKind Kind(int templateId, const char* objectName, CDataObjectRoot* (*decoder)(), int slot,
                              STableViewKind::EOffRule offRule, void (*create)())
{
    return {templateId,        objectName,       decoder,          slot,           offRule, create,
            Family::GetTotalSize, Family::UpdateAll, Family::DrawAll, Family::DestroyAll};
}

} // namespace

const STableViewKind theTableViewKinds[6] = {
    Kind<CDrawChanL2Base>(160, "channelViewL2", []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg100; },
                          kSlotMsg100, STableViewKind::kOffWhenSwitchedOn, CreateL2Table),
    Kind<CDrawGLOChanBase>(161, "channelViewGLO", []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg69; },
                           kSlotMsg69, STableViewKind::kOffWhenSwitchedOn, CreateGlonassTable),
    Kind<CDrawChanL2CBase>(166, "channelViewL2C", []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg59; },
                           kSlotMsg59, STableViewKind::kOffWhenSwitchedOn, CreateL2CTable),
    Kind<CDrawGALChanBase>(167, "channelViewGAL", []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg49; },
                           kSlotMsg49, STableViewKind::kOffWhenSwitchedOn, CreateGalileoTable),
    Kind<CDrawBeiDouChanBase>(178, "channelViewBeiDou",
                              []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg39; }, kSlotMsg39,
                              STableViewKind::kOffWhenSwitchedOn, CreateBeiDouTable),
    Kind<CDrawAlman>(138, "almanacView", []() -> CDataObjectRoot* { return &theDataObjectBinaryMsg98; }, kSlotMsg98,
                     STableViewKind::kOffAlways, CDrawAlman::CreateAll),
};

const STableViewKind* FindTableViewKind(int templateId)
{
    for (const STableViewKind& k : theTableViewKinds)
        if (k.templateId == templateId)
            return &k;
    return nullptr;
}

CTableView::CTableView(const STableViewKind& kind, QWidget* parent)
    : CCellScrollView({kind.decoder()}, {kind.slot}, kind.offRule == STableViewKind::kOffWhenSwitchedOn ? kind.slot : -1,
                      parent),
      m_kind(kind)
{
    setObjectName(kind.objectName);
    kind.create();
}

CTableView::~CTableView()
{
    OnDestroy();
    m_kind.destroyAll();
    // The almanac switches its message off even when another consumer wanted it.
    if (m_kind.offRule == STableViewKind::kOffAlways && theAutoConfigure)
        theDataObjectMgr.SendOff(m_kind.slot, FALSE);
}

SIZE CTableView::GetTotalSize() { return m_kind.totalSize(); }

void CTableView::DrawCells(CDrawDevice& dc, const RECT& clip) { m_kind.drawAll(dc, clip); }

// Every frame of the decoder runs a whole pass: for BeiDou that is each of its three signals' frames,
// and any other sub-type as well.
void CTableView::OnDataObjectUpdate(LPARAM) { m_kind.updateAll(this); }

CViewChannelL2::CViewChannelL2(QWidget* parent) : CTableView(theTableViewKinds[0], parent) {}
CViewChannelGLO::CViewChannelGLO(QWidget* parent) : CTableView(theTableViewKinds[1], parent) {}
CViewChannelL2C::CViewChannelL2C(QWidget* parent) : CTableView(theTableViewKinds[2], parent) {}
CViewChannelGAL::CViewChannelGAL(QWidget* parent) : CTableView(theTableViewKinds[3], parent) {}
CViewChannelBeiDou::CViewChannelBeiDou(QWidget* parent) : CTableView(theTableViewKinds[4], parent) {}
CViewAlman::CViewAlman(QWidget* parent) : CTableView(theTableViewKinds[5], parent) {}

void RegisterTableViews()
{
    RegisterViewFactory(160, [](CDocument&) -> QWidget* { return new CViewChannelL2; });
    RegisterViewFactory(161, [](CDocument&) -> QWidget* { return new CViewChannelGLO; });
    RegisterViewFactory(166, [](CDocument&) -> QWidget* { return new CViewChannelL2C; });
    RegisterViewFactory(167, [](CDocument&) -> QWidget* { return new CViewChannelGAL; });
    RegisterViewFactory(178, [](CDocument&) -> QWidget* { return new CViewChannelBeiDou; });
    RegisterViewFactory(138, [](CDocument&) -> QWidget* { return new CViewAlman; });
}
