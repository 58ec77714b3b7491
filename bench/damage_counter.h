#pragma once
// Counts the pictures that reach a window through the X server's DAMAGE
// extension, spoken with the X library's own request macros (the build needs
// no libXdamage). Include it after every other header: the library's
// internals define macros (min, max), taken back here, that a header read
// later could still meet.

#include <X11/Xlibint.h>
#include <X11/extensions/damageproto.h>
#undef min
#undef max

// Each rectangle drawn into the window is reported; a frame is one rectangle.
class DamageCounter {
  public:
    explicit DamageCounter(unsigned long window) {
        dpy = XOpenDisplay(nullptr);
        int opcode = 0, error = 0;
        if (!dpy || !XQueryExtension(dpy, "DAMAGE", &opcode, &EventBase, &error)) return;
        XESetWireToEvent(dpy, EventBase + XDamageNotify,
                         [](Display*, XEvent* event, xEvent* wire) -> Bool {
                             event->type = wire->u.u.type & 0x7F;
                             return True;
                         });
        LockDisplay(dpy);
        xDamageQueryVersionReq* query = nullptr;
        GetReq(DamageQueryVersion, query);
        query->reqType = CARD8(opcode);
        query->damageReqType = X_DamageQueryVersion;
        query->majorVersion = 1;
        query->minorVersion = 1;
        xDamageQueryVersionReply reply;
        const bool answered = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xTrue);
        if (answered) {
            xDamageCreateReq* create = nullptr;
            GetReq(DamageCreate, create);
            create->reqType = CARD8(opcode);
            create->damageReqType = X_DamageCreate;
            create->damage = CARD32(XAllocID(dpy));
            create->drawable = CARD32(window);
            create->level = 0; // every rectangle as it is drawn
        }
        UnlockDisplay(dpy);
        SyncHandle();
        Working = answered;
    }
    ~DamageCounter() {
        if (dpy) XCloseDisplay(dpy);
    }
    DamageCounter(const DamageCounter&) = delete;
    DamageCounter& operator=(const DamageCounter&) = delete;

    // The rectangles reported since the last call.
    long Take() {
        long count = 0;
        while (Working && XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            count += event.type == EventBase + XDamageNotify;
        }
        return count;
    }
    bool Working = false;

  private:
    Display* dpy = nullptr;
    int EventBase = 0;
};
