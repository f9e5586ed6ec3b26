/*
 * Moves a window through Hidden, Showing and Mapped. While Showing, given_ holds the place to keep
 * and takes reported sizes but never reported positions. Both hidden and mapped read it through
 * placeToFit before clearing it.
 */
#include "app/model/OwnWindowSettling.h"

#include "app/model/WindowGeometry.h"

namespace qv {

void OwnWindowSettling::shown(const QRect& current) {
    // A second show while Showing or Mapped changes neither the stage nor the given place.
    if (stage_ != Stage::Hidden) return;
    stage_ = Stage::Showing;
    given_ = current;
}

QRect OwnWindowSettling::hidden(const QRect& current) {
    const QRect place = placeToFit(current);
    stage_ = Stage::Hidden;
    given_.reset();
    return place;
}

void OwnWindowSettling::given(const QRect& place) {
    if (stage_ == Stage::Showing) given_ = place;
}

void OwnWindowSettling::reported(const QRect& current) {
    if (stage_ == Stage::Showing && given_) given_->setSize(current.size());
}

QRect OwnWindowSettling::mapped(const QRect& current, const QMargins& frame, const QRect& screen,
                                const QSize& smallest) {
    const QRect place = placeToFit(current);
    stage_ = Stage::Mapped;
    given_.reset();
    return FittedIntoView(place, frame, screen, smallest);
}

QRect OwnWindowSettling::placeToFit(const QRect& current) const {
    return stage_ == Stage::Showing && given_ ? *given_ : current;
}

}  // namespace qv
