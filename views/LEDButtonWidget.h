#pragma once
// The indicator lamp as a widget, to stand where a form's static control stands
// (CFormView::ReplaceControl). The owner writes lamp.colour / lamp.square and calls update()
// when a value changed.
#include "elements/LEDButton.h"

#include <QWidget>

class CLEDButtonWidget : public QWidget {
public:
    explicit CLEDButtonWidget(QWidget* parent = nullptr);

    CLEDButton lamp;

protected:
    void paintEvent(QPaintEvent* event) override;
};
