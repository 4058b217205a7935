/* For bench/app-idle.sh: reports, from the X server, what each window shows once mapped: one line
 * "<window> <map> <shown> <frame>" per mapping, on CLOCK_MONOTONIC in seconds. A grid of points
 * inside the window is sampled: <shown> is the moment it first shows anything but the desktop's
 * background (a window whose own background is left unpainted shows nothing until it draws),
 * <frame> the moment it first holds a drawing: points of more than one colour, none of them the
 * desktop's (a window cleared to one colour is shown, but without its frame; one caught while the
 * server copies an image into it still shows some of the desktop). -1 when that did not come
 * within 10 s. Run it on a desktop of one colour that is not black, or a black window would pass
 * unseen. Prints "ready" once it listens. */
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

static int sample(xcb_connection_t* connection, xcb_window_t window, uint16_t width,
                  uint16_t height, uint32_t* points) {
    for (int i = 0; i < kPoints; ++i) {
        const int16_t x = (int16_t)(width * (1 + 2 * (i % kGrid)) / (2 * kGrid));
        const int16_t y = (int16_t)(height * (1 + 2 * (i / kGrid)) / (2 * kGrid));
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u), NULL);
        if (image == NULL) {
            return 0;
        }
        uint32_t pixel = 0;
        const int length = xcb_get_image_data_length(image);
        memcpy(&pixel, xcb_get_image_data(image), length < 4 ? (size_t)length : 4);
        points[i] = pixel & 0x00ffffffu;
        free(image);
    }
    return 1;
}

int main(void) {
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "frame-watch: no display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // The desktop's background, from its top-left corner: what an unpainted window shows.
    uint32_t corner[kPoints];
    if (!sample(connection, screen->root, 1, 1, corner)) {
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
        const xcb_window_t window = ((xcb_map_notify_event_t*)event)->window;
        free(event);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), NULL);
        if (geometry == NULL) {
            continue;
        }
        uint32_t points[kPoints];
        double shown = -1;
        double frame = -1;
        while (now() - mapped < 10 &&
               sample(connection, window, geometry->width, geometry->height, points)) {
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
        printf("%u %.6f %.6f %.6f\n", window, mapped, shown, frame);
        fflush(stdout);
    }
    return 0;
}
