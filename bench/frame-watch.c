/* For bench/app-idle.sh: reports, from the X server, what the screen shows of each window once
 * mapped: one line "<window> <map> <shown> <frame>" per mapping, on CLOCK_MONOTONIC in seconds. A
 * grid of points inside the window is sampled from the screen (the root window), not from the
 * window itself: under a compositing manager a window draws into an image of its own that reaches
 * the screen only once the compositor has painted it, blended as it chooses. <shown> is the moment
 * the points first show anything but the desktop's background (a window whose own background is
 * left unpainted shows nothing until it draws), <frame> the moment they first hold a drawing:
 * points of more than one colour, none of them the desktop's (a window cleared to one colour is
 * shown, but without its frame; one caught while the server copies an image into it, or fading in
 * from nothing, still shows some of the desktop). -1 when that did not come within 10 s. Run it on
 * a desktop of one colour that is not black, or a black window would pass unseen. Prints "ready"
 * once it listens; with `--compositor`, only once a compositing manager runs and has had a moment
 * to paint the desktop. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

enum { kGrid = 4, kPoints = kGrid * kGrid };

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

/* The screen's pixels at a grid over the rectangle `x`, `y`, `width` by `height` of the root. All
 * requests go out before the first answer is read: one round trip for the grid. */
static int sample(xcb_connection_t* connection, xcb_window_t root, int16_t x, int16_t y,
                  uint16_t width, uint16_t height, uint32_t* points) {
    xcb_get_image_cookie_t cookies[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        const int16_t px = (int16_t)(x + width * (1 + 2 * (i % kGrid)) / (2 * kGrid));
        const int16_t py = (int16_t)(y + height * (1 + 2 * (i / kGrid)) / (2 * kGrid));
        cookies[i] = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, px, py, 1, 1, ~0u);
    }
    int complete = 1;
    for (int i = 0; i < kPoints; ++i) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(connection, cookies[i], NULL);
        if (image == NULL) {
            complete = 0;
            continue;
        }
        uint32_t pixel = 0;
        const int length = xcb_get_image_data_length(image);
        memcpy(&pixel, xcb_get_image_data(image), length < 4 ? (size_t)length : 4);
        points[i] = pixel & 0x00ffffffu;
        free(image);
    }
    return complete;
}

/* Whether a compositing manager owns the selection "_NET_WM_CM_S0" of the first screen. */
static int composited(xcb_connection_t* connection) {
    static const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), NULL);
    if (atom == NULL) {
        return 0;
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), NULL);
    free(atom);
    const int owned = owner != NULL && owner->owner != XCB_NONE;
    free(owner);
    return owned;
}

int main(int argc, char** argv) {
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "frame-watch: no display\n");
        return 1;
    }
    if (argc > 1 && strcmp(argv[1], "--compositor") == 0) {
        const double start = now();
        while (!composited(connection)) {
            if (now() - start > 10) {
                fprintf(stderr, "frame-watch: no compositing manager came\n");
                return 1;
            }
            const struct timespec pause = {0, 10000000};
            nanosleep(&pause, NULL);
        }
        // It owns the selection before it has painted the screen for the first time.
        const struct timespec settle = {0, 500000000};
        nanosleep(&settle, NULL);
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = screen->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // The desktop's background, from its top-left corner: what an unpainted window shows.
    uint32_t corner[kPoints];
    if (!sample(connection, root, 0, 0, 1, 1, corner)) {
        fprintf(stderr, "frame-watch: the screen cannot be read\n");
        return 1;
    }
    const uint32_t desktop = corner[0];
    xcb_flush(connection);
    printf("ready\n");
    fflush(stdout);
    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(connection)) != NULL) {
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
            free(event);
            continue;
        }
        const double mapped = now();
        const xcb_map_notify_event_t* map = (xcb_map_notify_event_t*)event;
        const xcb_window_t window = map->window;
        // A compositing manager's own window (its overlay) is no window of the programs watched.
        const int ownedByCompositor = map->override_redirect;
        free(event);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), NULL);
        xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), NULL);
        if (geometry == NULL || place == NULL || ownedByCompositor) {
            free(geometry);
            free(place);
            continue;
        }
        uint32_t points[kPoints];
        double shown = -1;
        double frame = -1;
        while (now() - mapped < 10 && sample(connection, root, place->dst_x, place->dst_y,
                                             geometry->width, geometry->height, points)) {
            int colours = 1;
            int desktopPoints = 0;
            for (int i = 0; i < kPoints; ++i) {
                colours += i > 0 && points[i] != points[i - 1];
                desktopPoints += points[i] == desktop;
            }
            if (desktopPoints < kPoints && shown < 0) {
                shown = now();
            }
            if (colours > 1 && desktopPoints == 0) {
                frame = now();
                break;
            }
            const struct timespec pause = {0, 500000};
            nanosleep(&pause, NULL);
        }
        free(geometry);
        free(place);
        printf("%u %.6f %.6f %.6f\n", window, mapped, shown, frame);
        fflush(stdout);
    }
    return 0;
}
