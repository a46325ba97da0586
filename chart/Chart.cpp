// The charting library: one plot widget that keeps every property it is given and paints the few it
// knows (title, axis texts, manual ranges, points or a line, colours, font) with QPainter.
#include "chart/ChartApi.h"

#include <QPainter>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// C linkage and default visibility keep these entry points visible from the shared library by
// their plain names.
#define PEL_CHART_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Bounds on what a caller can make the store hold.
constexpr int kMaxArray = 1 << 20;
// Each of the two cell indices must stay below 65,536. One array may hold at most 1,048,576
// values.
constexpr int kMaxCell = 1 << 16;

// Every set property is kept in one of four maps keyed by property id, and cells are keyed by
// (property, first, second). Opaque painting lets Qt skip erasing, because paintEvent fills the
// whole rectangle itself.
class CChartWidget final : public QWidget {
public:
    explicit CChartWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    std::map<int, int> ints;
    std::map<int, std::string> texts;
    std::map<int, std::vector<double>> arrays;
    std::map<std::tuple<int, int, int>, int> cells;

    int Int(int property, int fallback) const
    {
        auto it = ints.find(property);
        return it == ints.end() ? fallback : it->second;
    }
    std::string Text(int property) const
    {
        auto it = texts.find(property);
        return it == texts.end() ? std::string() : it->second;
    }
    double First(int property, double fallback) const
    {
        auto it = arrays.find(property);
        // Ranges come from the first array element. A missing or empty array, or a NaN or infinite
        // first value, gives the fallback.
        return (it == arrays.end() || it->second.empty() || !std::isfinite(it->second[0])) ? fallback
                                                                                            : it->second[0];
    }
    QColor IntColour(int property, QColor fallback) const
    {
        auto it = ints.find(property);
        // Colours are stored COLORREF-style: red in the low byte, green in the next, blue in the
        // third. So 0x00C60000 is blue 198.
        return it == ints.end() ? fallback : FromColorRef(DWORD(it->second));
    }
    QColor CellColour(int property, int cell, QColor fallback) const
    {
        // Only cells with second index 0 are read as colours.
        auto it = cells.find({property, cell, 0});
        return it == cells.end() ? fallback : FromColorRef(DWORD(it->second));
    }
    static QColor FromColorRef(DWORD c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

protected:
    void paintEvent(QPaintEvent*) override;
};

// Round steps of 1, 2 or 5 times a power of ten, about five to a range.
double GridStep(double span)
{
    // A zero, negative, NaN or infinite span gives 0, which the painter treats as no grid. For
    // example, span 7 gives raw 1.4 and decade 1, so step 2. Span 100 gives raw 20 and decade 10;
    // the 0.999 factor lets 20 match exactly despite rounding. When no multiplier fits, for
    // example raw 8, the step is 10.
    if (!(span > 0) || !std::isfinite(span))
        return 0;
    const double raw = span / 5.0;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * decade >= raw * 0.999)
            return m * decade;
    return 10.0 * decade;
}

QString Label(double v)
{
    // Sums of steps can leave values such as 1e-17 where 0 belongs, so these print as 0. The label
    // keeps six significant digits.
    if (std::fabs(v) < 1e-9)
        v = 0;
    return QString::number(v, 'g', 6);
}

void CChartWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), IntColour(chartprop::kBackColour, palette().color(QPalette::Button)));

    QFont font(QString::fromStdString(Text(chartprop::kFontName)));
    // The font is 1/28 of the smaller side, at least 10 pixels: a 440 by 360 chart gets 12. The
    // title is 1.5 times that size and bold, so 18.
    font.setPixelSize(std::max(10, std::min(height(), width()) / 28));
    QFont titleFont = font;
    titleFont.setPixelSize(font.pixelSize() * 3 / 2);
    titleFont.setBold(true);
    const QFontMetrics fm(font);
    const QFontMetrics tfm(titleFont);

    const double xMin = First(chartprop::kXMin, -1.0), xMax = First(chartprop::kXMax, 1.0);
    const double yMin = First(chartprop::kYMin, -1.0), yMax = First(chartprop::kYMax, 1.0);
    const double xStep = GridStep(xMax - xMin), yStep = GridStep(yMax - yMin);

    int labelWidth = 0;
    // The widest y label is measured first to size the left margin. With no step, the loop starts
    // above yMax and does not run.
    for (double v = yStep > 0 ? std::ceil(yMin / yStep) * yStep : yMax + 1; v <= yMax + yStep * 1e-6; v += yStep)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(Label(v)));
    const int gap = fm.height() / 2;
    // The left margin holds the rotated axis text, the labels and two gaps. The top leaves room
    // for the title. The right leaves the width of "0000". The bottom leaves two text lines, for
    // the tick labels and the x-axis text.
    const QRect plot(fm.height() + labelWidth + 2 * gap, tfm.height() + 2 * gap,
                     width() - (fm.height() + labelWidth + 3 * gap) - fm.horizontalAdvance(QStringLiteral("0000")),
                     height() - (tfm.height() + 2 * gap) - (2 * fm.height() + 2 * gap));

    p.setFont(titleFont);
    p.setPen(Qt::black);
    p.drawText(QRect(0, gap, width(), tfm.height()), Qt::AlignCenter, QString::fromStdString(Text(chartprop::kTitle)));
    // Below 4 pixels either way, only the background and title are painted.
    if (plot.width() < 4 || plot.height() < 4)
        return;

    // The mapping is linear: xMin goes to the left edge and xMax to the last column. py flips the
    // axis so that larger y is higher.
    auto px = [&](double x) { return plot.left() + (x - xMin) / (xMax - xMin) * (plot.width() - 1); };
    auto py = [&](double y) { return plot.bottom() - (y - yMin) / (yMax - yMin) * (plot.height() - 1); };

    p.fillRect(plot, Qt::white);
    p.setFont(font);
    const QPen gridPen(QColor(200, 200, 200));
    if (xStep > 0) {
        // Ticks start at the first multiple of the step at or above the minimum. The small
        // tolerance keeps the maximum itself when sums round just past it. A range of -1..1 gives
        // step 0.5 and ticks at -1, -0.5, 0, 0.5 and 1.
        for (double v = std::ceil(xMin / xStep) * xStep; v <= xMax + xStep * 1e-6; v += xStep) {
            const int x = int(std::lround(px(v)));
            p.setPen(gridPen);
            p.drawLine(x, plot.top(), x, plot.bottom());
            p.setPen(Qt::black);
            p.drawText(QRect(x - 100, plot.bottom() + 2, 200, fm.height()), Qt::AlignHCenter | Qt::AlignTop, Label(v));
        }
    }
    if (yStep > 0) {
        for (double v = std::ceil(yMin / yStep) * yStep; v <= yMax + yStep * 1e-6; v += yStep) {
            const int y = int(std::lround(py(v)));
            p.setPen(gridPen);
            p.drawLine(plot.left(), y, plot.right(), y);
            p.setPen(Qt::black);
            p.drawText(QRect(plot.left() - gap - labelWidth, y - fm.height() / 2, labelWidth, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, Label(v));
        }
    }
    p.setPen(Qt::black);
    p.drawRect(plot.adjusted(0, 0, -1, -1));
    p.drawText(QRect(plot.left(), height() - fm.height() - gap / 2, plot.width(), fm.height()), Qt::AlignCenter,
               QString::fromStdString(Text(chartprop::kXText)));
    p.save();
    // The y-axis text is drawn rotated a quarter turn around a point at the left margin, level
    // with the plot's middle.
    p.translate(gap / 2, plot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignCenter,
               QString::fromStdString(Text(chartprop::kYText)));
    p.restore();

    auto xs = arrays.find(chartprop::kXData);
    auto ys = arrays.find(chartprop::kYData);
    // Data is drawn only when both arrays exist and both ranges are non-empty. The negated tests
    // also catch NaN.
    if (xs == arrays.end() || ys == arrays.end() || !(xMax > xMin) || !(yMax > yMin))
        return;
    // Arrays of different lengths are drawn up to the shorter one.
    const std::size_t n = std::min(xs->second.size(), ys->second.size());
    const QColor colour = CellColour(chartprop::kSeriesColour, 0, QColor(0, 0, 198));
    p.setClipRect(plot);
    if (Int(chartprop::kPlotMethod, chartprop::kPlotMethodLine) == chartprop::kPlotMethodPoints) {
        for (std::size_t i = 0; i < n; ++i) {
            const double x = xs->second[i], y = ys->second[i];
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            const double fx = px(x), fy = py(y);
            // Points mapping beyond a million pixels are skipped, which keeps the rounding to int
            // in range.
            if (std::fabs(fx) > 1e6 || std::fabs(fy) > 1e6)
                continue;
            p.fillRect(int(std::lround(fx)) - 1, int(std::lround(fy)) - 1, 3, 3, colour);
        }
        return;
    }
    p.setPen(QPen(colour, 1));
    bool havePrevious = false;
    QPointF previous;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = xs->second[i], y = ys->second[i];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            havePrevious = false; // a gap, not a jump across it
            continue;
        }
        // Line mode clamps instead of skipping, so a segment towards a far point is still drawn in
        // its direction up to the clip.
        const QPointF point(std::clamp(px(x), -1e6, 1e6), std::clamp(py(y), -1e6, 1e6));
        if (havePrevious)
            p.drawLine(previous, point);
        previous = point;
        havePrevious = true;
    }
}

// Null, or any widget not made here, gives null, and every entry point below then refuses it.
CChartWidget* AsChart(QWidget* chart) { return dynamic_cast<CChartWidget*>(chart); }

} // namespace

PEL_CHART_EXPORT QWidget* PelChartCreate(int objectType, DWORD style, const RECT* rect, QWidget* parent, int childId)
{
    // Only graph objects with a rectangle are made. A reversed rectangle gives zero width or
    // height.
    if (objectType != kChartObjectGraph || rect == nullptr)
        return nullptr;
    auto* chart = new CChartWidget(parent);
    chart->setObjectName(QStringLiteral("id%1").arg(childId));
    chart->setGeometry(rect->left, rect->top, std::max(0, rect->right - rect->left),
                       std::max(0, rect->bottom - rect->top));
    if (style & kChartStyleVisible)
        chart->show();
    return chart;
}

PEL_CHART_EXPORT int PelChartDestroy(QWidget* chart)
{
    CChartWidget* c = AsChart(chart);
    // Deleting null does nothing. The result is 1 only when a chart was deleted.
    delete c;
    return c != nullptr;
}

PEL_CHART_EXPORT int PelChartSetInt(QWidget* chart, int property, int value)
{
    CChartWidget* c = AsChart(chart);
    // The busy property can neither be set nor read; reading it gives 0.
    if (c == nullptr || property == chartprop::kBusy)
        return 0;
    c->ints[property] = value;
    return 1;
}

PEL_CHART_EXPORT int PelChartGetInt(QWidget* chart, int property)
{
    CChartWidget* c = AsChart(chart);
    if (c == nullptr || property == chartprop::kBusy)
        return 0;
    // A property never set reads 0.
    return c->Int(property, 0);
}

namespace {
int SetCell(QWidget* chart, int property, int first, int second, const void* value)
{
    CChartWidget* c = AsChart(chart);
    // Each index must be within 0..65535. Exactly sizeof(int) bytes are copied from the value, so
    // an unaligned pointer reads correctly.
    if (c == nullptr || value == nullptr || first < 0 || first >= kMaxCell || second < 0 || second >= kMaxCell)
        return 0;
    int v = 0;
    std::memcpy(&v, value, sizeof v);
    c->cells[{property, first, second}] = v;
    return 1;
}
} // namespace

PEL_CHART_EXPORT int PelChartSetCellEx(QWidget* chart, int property, int first, int second, const void* value)
{
    return SetCell(chart, property, first, second, value);
}

PEL_CHART_EXPORT int PelChartSetText(QWidget* chart, int property, const char* text)
{
    CChartWidget* c = AsChart(chart);
    if (c == nullptr || text == nullptr)
        return 0;
    // The text is stored as a std::string of its own, so the caller's buffer is free afterwards.
    c->texts[property] = text;
    return 1;
}

PEL_CHART_EXPORT int PelChartSetCell(QWidget* chart, int property, int cell, const void* value)
{
    // The single-index form stores at second index 0, the one CellColour reads.
    return SetCell(chart, property, cell, 0, value);
}

PEL_CHART_EXPORT int PelChartSetArray(QWidget* chart, int property, const void* values, int count)
{
    CChartWidget* c = AsChart(chart);
    // A null pointer is accepted only with a count of 0, which empties the array.
    if (c == nullptr || count < 0 || count > kMaxArray || (values == nullptr && count > 0))
        return 0;
    std::vector<double>& out = c->arrays[property];
    out.resize(std::size_t(count));
    // Float arrays are widened to double, and other arrays are copied as doubles. Every element is
    // overwritten, so earlier contents never survive a shorter or longer set.
    const bool floats = chartprop::IsFloatArray(property);
    for (int i = 0; i < count; ++i) {
        if (floats) {
            float f;
            std::memcpy(&f, static_cast<const char*>(values) + i * sizeof f, sizeof f);
            out[std::size_t(i)] = f;
        } else {
            std::memcpy(&out[std::size_t(i)], static_cast<const char*>(values) + i * sizeof(double), sizeof(double));
        }
    }
    return 1;
}

PEL_CHART_EXPORT int PelChartReinitialize(QWidget* chart) { return AsChart(chart) != nullptr; }

// Both numbers are ignored. The call only schedules a repaint.
PEL_CHART_EXPORT int PelChartResetImage(QWidget* chart, int, int)
{
    CChartWidget* c = AsChart(chart);
    if (c != nullptr)
        c->update();
    return c != nullptr;
}
