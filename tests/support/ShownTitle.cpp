#include "tests/support/ShownTitle.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// The application's style, remembering the text of the title bar it drew
// while a title is being read. The frame cuts a title short with "..." to
// the room its label has, which is made ample for that one drawing, so the
// whole title is read however narrow the frame is, without resizing it.
class TitleBarWatch final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (reading && control == CC_TitleBar && part == SC_TitleBarLabel) rect.setWidth(1 << 20);
        return rect;
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (reading && control == CC_TitleBar)
            if (const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option)) drawn = bar->text;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    bool reading = false;
    mutable QString drawn;
};

TitleBarWatch* watch = nullptr;

}  // namespace

TitleBarsWatched::TitleBarsWatched() : styleName_(QApplication::style()->name()) {
    watch = new TitleBarWatch(QStyleFactory::create(styleName_));
    QApplication::setStyle(watch);  // the application owns it from here
}

TitleBarsWatched::~TitleBarsWatched() {
    watch = nullptr;
    QApplication::setStyle(QStyleFactory::create(styleName_));
}

QString ShownTitle(QWidget& window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
        if (!watch || frame->style() != watch) {
            ADD_FAILURE() << "a workspace frame's title is read while TitleBarsWatched lives";
            return {};
        }
        watch->reading = true;
        watch->drawn.clear();
        QImage picture(frame->size(), QImage::Format_ARGB32);
        frame->render(&picture);
        watch->reading = false;
        return watch->drawn;
    }
    QWidget* outer = window.window();
    if (!outer->isVisible()) outer->show();
    return outer->windowHandle() ? outer->windowHandle()->title() : QString();
}

}  // namespace qv::test
