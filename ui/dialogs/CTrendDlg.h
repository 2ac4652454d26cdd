// One value of a result across the earlier runs of the same task on the
// same database: a line of points over time. Hovering a point shows its run
// time and value; clicking it asks for that run to be opened. The window is
// not modal, so the runs it opens can be looked at beside it.
#pragma once

#include "results/Trend.h"

#include <QDialog>
#include <vector>

class QChartView;
class QLabel;

namespace pellix::ui {

class CTrendDlg : public QDialog {
    Q_OBJECT
public:
    CTrendDlg(const QString& title, std::vector<results::TrendPoint> points, QWidget* parent = nullptr);

    int pointCount() const { return static_cast<int>(m_points.size()); }
    // "2026-12-16 14:03:10  470.5": what hovering point `index` shows.
    QString pointText(int index) const;
    // What a click on point `index` does.
    void openPoint(int index);
    QChartView* chartView() const { return m_view; }
    // Below the chart: what the pointer is on, or how to use the chart.
    QLabel* hoverLabel() const { return m_hover; }

signals:
    void runRequested(qint64 runId);

private:
    int nearestPoint(const QPointF& value) const;

    std::vector<results::TrendPoint> m_points;
    QChartView* m_view = nullptr;
    QLabel* m_hover = nullptr;
};

} // namespace pellix::ui
