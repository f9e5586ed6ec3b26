#include "tests/support/ShownTitle.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>

namespace qv::test {
namespace {

// The application's style, remembering the text of the last title bar it drew.
class TitleBarWatch final : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_TitleBar)
            if (const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option)) drawn = bar->text;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable QString drawn;
};

}  // namespace

QString ShownTitle(QWidget& window) {
    QWidget* outer = window.isWindow() ? &window : window.window();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
        // The bar cuts a title short with "..." where the frame is too
        // narrow for it: the frame is drawn, for the moment, wide enough.
        const QRect place = frame->geometry();
        frame->resize(frame->fontMetrics().horizontalAdvance(frame->windowTitle()) * 2 + 400, place.height());
        TitleBarWatch watch;
        frame->setStyle(&watch);
        QImage picture(frame->size(), QImage::Format_ARGB32);
        frame->render(&picture);
        frame->setStyle(nullptr);
        frame->setGeometry(place);
        return watch.drawn;
    }
    if (!outer->isVisible()) outer->show();
    return outer->windowHandle() ? outer->windowHandle()->title() : QString();
}

}  // namespace qv::test
