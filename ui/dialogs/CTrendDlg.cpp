/*
 * Draws one value across earlier runs: the points, in the order given, become a line and a scatter
 * of clickable markers over a date-time axis and a value axis. x is the run's start time in
 * milliseconds. Hover and click signals from the scatter are mapped back to a point index by
 * nearest time. That index feeds the label and tooltip text and the runRequested signal.
 */
#include "ui/dialogs/CTrendDlg.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace pellix::ui {

namespace {

// QDateTimeAxis reads x as milliseconds since the epoch, and the runs hold seconds.
qreal msSinceEpoch(std::int64_t seconds) { return static_cast<qreal>(seconds) * 1000.0; }

} // namespace

CTrendDlg::CTrendDlg(const QString& title, std::vector<results::TrendPoint> points, QWidget* parent)
    : QDialog(parent), m_points(std::move(points))
{
    setWindowTitle(title);

    auto* line = new QLineSeries;
    auto* dots = new QScatterSeries;
    dots->setMarkerSize(9);
    double low = 0;
    double high = 0;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const results::TrendPoint& p = m_points[i];
        line->append(msSinceEpoch(p.startedAt), p.value);
        dots->append(msSinceEpoch(p.startedAt), p.value);
        // Seeded from the first point; with no points, low and high both stay 0.
        low = i == 0 ? p.value : std::min(low, p.value);
        high = i == 0 ? p.value : std::max(high, p.value);
    }

    auto* chart = new QChart;
    chart->legend()->hide();
    chart->addSeries(line);
    chart->addSeries(dots);
    auto* timeAxis = new QDateTimeAxis;
    timeAxis->setFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    timeAxis->setTitleText(tr("Run time"));
    auto* valueAxis = new QValueAxis;
    // A flat series still gets a visible band around its value.
    double pad = high > low ? (high - low) * 0.1 : std::max(1.0, std::abs(high) * 0.1);
    valueAxis->setRange(low - pad, high + pad);
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    // attachAxis needs both the series and the axis already in the chart, hence after addSeries
    // and addAxis.
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(dots)}) {
        s->attachAxis(timeAxis);
        s->attachAxis(valueAxis);
    }
    if (!m_points.empty()) {
        // The range spans the first to the last point's time. With no points the axis keeps its
        // default range.
        qreal first = msSinceEpoch(m_points.front().startedAt);
        qreal last = msSinceEpoch(m_points.back().startedAt);
        if (last <= first)
            last = first + 60000; // one run: a minute's width around it
        timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(first)), QDateTime::fromMSecsSinceEpoch(qint64(last)));
    }

    m_view = new QChartView(chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(560, 320);
    m_hover = new QLabel(m_points.empty() ? tr("No earlier run of this task holds this value.")
                                          : tr("Point at a run to see its time and value; click it to open that run."));

    // Leaving a point hides the tooltip, but the label keeps the last text shown.
    connect(dots, &QScatterSeries::hovered, this, [this](const QPointF& point, bool state) {
        int index = nearestPoint(point);
        if (state && index >= 0) {
            m_hover->setText(pointText(index));
            QToolTip::showText(QCursor::pos(), pointText(index), m_view);
        } else {
            QToolTip::hideText();
        }
    });
    // nearestPoint gives -1 only with no points, and openPoint ignores that.
    connect(dots, &QScatterSeries::clicked, this, [this](const QPointF& point) { openPoint(nearestPoint(point)); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_hover);
    layout->addWidget(buttons);
}

QString CTrendDlg::pointText(int index) const
{
    // An index out of range gives an empty string.
    if (index < 0 || index >= pointCount())
        return {};
    const results::TrendPoint& p = m_points[static_cast<std::size_t>(index)];
    // The C locale always writes a dot; 'g' with 15 digits prints 470.5 as "470.5".
    return QDateTime::fromSecsSinceEpoch(p.startedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral("  ") + QLocale::c().toString(p.value, 'g', 15);
}

void CTrendDlg::openPoint(int index)
{
    if (index >= 0 && index < pointCount())
        emit runRequested(m_points[static_cast<std::size_t>(index)].id);
}

int CTrendDlg::nearestPoint(const QPointF& value) const
{
    // A linear scan on time alone. The strict < keeps the earlier of two runs with the same start
    // second.
    int best = -1;
    qreal bestDistance = 0;
    for (int i = 0; i < pointCount(); ++i) {
        qreal d = std::abs(msSinceEpoch(m_points[static_cast<std::size_t>(i)].startedAt) - value.x());
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace pellix::ui
