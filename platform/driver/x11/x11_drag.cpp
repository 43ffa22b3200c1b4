// Drag and drop from other programs: the XDND target's steps as driver events, and the
// program's answers back to the source.
#include "driver/x11/x11_connection.h"

#include "driver/x11/x11_input.h"

namespace os2drv::x11 {

bool X11Driver::TranslateDrag(const XdndTarget::Step &step, Event *event) {
  Surface *surface = FindByWindow(step.window);
  if (!surface) return false;
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display_, root_, surface->window, step.rootX, step.rootY, &x, &y, &child);
  *event = Event{};
  event->kind = step.kind;
  event->surface = surface->id;
  event->time = NowMs();
  event->x = ScaleDown(x, scale_);
  event->y = ScaleDown(y, scale_);
  event->screenX = ScaleDown(step.rootX, scale_);
  event->screenY = ScaleDown(step.rootY, scale_);
  return true;
}

std::vector<std::string> X11Driver::DragFiles() { return xdnd_.Files(); }

void X11Driver::AnswerDrag(bool accept) {
  if (Connected()) xdnd_.Answer(accept);
}

void X11Driver::FinishDrop(bool accepted) {
  if (Connected()) xdnd_.Finish(accepted);
}

}  // namespace os2drv::x11
