/* What the X server shows, read from outside the application, for the desktop tests:
 *
 *   screen-watch background RRGGBB
 *       paints the desktop one colour as wallpaper setters do: a pixmap kept after this program
 *       ends, named in _XROOTPMAP_ID and _XSETROOT_ID, which compositors draw behind the windows.
 *   screen-watch grab X Y W H
 *       the screen's rectangle as a binary PPM (P6) on standard output: what is on the screen
 *       there, windows and compositor included.
 *   screen-watch region X Y W H
 *       prints "ready", then reads a grid of points of the rectangle over and over until its
 *       standard input closes, printing "<seconds> <rrggbb>..." each time the points change, and
 *       "end <reads>" last.
 *   screen-watch owner NAME
 *       the window that owns the selection NAME (a compositor owns "_NET_WM_CM_S0"), 0 for none.
 *   screen-watch windows
 *       prints "ready", then one line per change of the screen's top-level windows until its
 *       standard input closes: "map <window> <x> <y> <width> <height> <seconds>",
 *       "configure <window> <x> <y> <width> <height> <seconds>", "unmap <window> <seconds>".
 *   screen-watch frames [--compositor]
 *       for the benchmarks: what the screen shows of each window once mapped, one line
 *       "<window> <map> <shown> <frame>" per mapping. A grid of points inside the window is read
 *       from the screen (the root window), not from the window itself: under a compositing manager
 *       a window draws into an image of its own that reaches the screen only once the compositor
 *       has painted it, blended as it chooses. <shown> is the moment the points first show anything
 *       but the desktop's background (a window whose own background is left unpainted shows nothing
 *       until it draws), <frame> the moment they first hold a drawing: points of more than one
 *       colour, none of them the desktop's (a window cleared to one colour is shown, but without its
 *       frame; one caught while the server copies an image into it, or fading in from nothing,
 *       still shows some of the desktop). -1 when that did not come within 10 s. Run it on a desktop
 *       of one colour that is not black, or a black window would pass unseen. Prints "ready" once
 *       it listens; with --compositor, only once a compositing manager runs and has had a moment to
 *       paint the desktop.
 *
 * Seconds are CLOCK_MONOTONIC. Every read of the grid asks for all its points before waiting for
 * the first answer, so one read costs one round trip to the server. */
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

/* The grid a region is read with, and the coarser one that finds a window's first frame: each read
 * of it is one more round trip while the window comes. */
enum { kGrid = 8, kPoints = kGrid * kGrid, kFrameGrid = 4, kFramePoints = kFrameGrid * kFrameGrid };

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static int usage(void) {
    fprintf(stderr, "usage: screen-watch background RRGGBB | grab X Y W H | region X Y W H | owner NAME"
                    " | windows | frames [--compositor]\n");
    return 2;
}

static int parseRect(char** argv, int16_t* x, int16_t* y, uint16_t* width, uint16_t* height) {
    *x = (int16_t)atoi(argv[0]);
    *y = (int16_t)atoi(argv[1]);
    const int w = atoi(argv[2]);
    const int h = atoi(argv[3]);
    if (w <= 0 || h <= 0) {
        return 0;
    }
    *width = (uint16_t)w;
    *height = (uint16_t)h;
    return 1;
}

/* A pixel of a Z-pixmap image of a 24- or 32-bit screen as 0xrrggbb. */
static uint32_t pixelAt(const uint8_t* data, uint32_t offset) {
    uint32_t pixel = 0;
    memcpy(&pixel, data + offset, 4);
    return pixel & 0x00ffffffu;
}

static int grab(xcb_connection_t* connection, xcb_window_t root, char** argv) {
    int16_t x, y;
    uint16_t width, height;
    if (!parseRect(argv, &x, &y, &width, &height)) {
        return usage();
    }
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, width, height, ~0u),
        NULL);
    if (image == NULL) {
        fprintf(stderr, "screen-watch: the rectangle cannot be read\n");
        return 1;
    }
    const uint8_t* data = xcb_get_image_data(image);
    const uint32_t stride = (uint32_t)xcb_get_image_data_length(image) / height;
    printf("P6\n%u %u\n255\n", width, height);
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t column = 0; column < width; ++column) {
            const uint32_t pixel = pixelAt(data, row * stride + column * 4);
            const uint8_t rgb[3] = {(uint8_t)(pixel >> 16), (uint8_t)(pixel >> 8), (uint8_t)pixel};
            fwrite(rgb, 1, 3, stdout);
        }
    }
    free(image);
    return 0;
}

static int inputClosed(void) {
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) {
        return 0;
    }
    char buffer[64];
    return read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

/* The screen's pixels at a `grid` by `grid` grid over the rectangle. */
static int readGrid(xcb_connection_t* connection, xcb_window_t root, int16_t x, int16_t y,
                    uint16_t width, uint16_t height, int grid, uint32_t* points) {
    xcb_get_image_cookie_t cookies[kPoints];
    const int count = grid * grid;
    for (int i = 0; i < count; ++i) {
        const int16_t px = (int16_t)(x + width * (1 + 2 * (i % grid)) / (2 * grid));
        const int16_t py = (int16_t)(y + height * (1 + 2 * (i / grid)) / (2 * grid));
        cookies[i] = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, px, py, 1, 1, ~0u);
    }
    int ok = 1;
    for (int i = 0; i < count; ++i) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(connection, cookies[i], NULL);
        if (image == NULL) {
            ok = 0;
            continue;
        }
        points[i] = pixelAt(xcb_get_image_data(image), 0);
        free(image);
    }
    return ok;
}

static int region(xcb_connection_t* connection, xcb_window_t root, char** argv) {
    int16_t x, y;
    uint16_t width, height;
    if (!parseRect(argv, &x, &y, &width, &height)) {
        return usage();
    }
    printf("ready\n");
    fflush(stdout);
    uint32_t last[kPoints];
    uint32_t points[kPoints];
    int reads = 0;
    while (!inputClosed()) {
        if (!readGrid(connection, root, x, y, width, height, kGrid, points)) {
            fprintf(stderr, "screen-watch: the rectangle cannot be read\n");
            return 1;
        }
        if (reads++ == 0 || memcmp(points, last, sizeof points) != 0) {
            printf("%.6f", now());
            for (int i = 0; i < kPoints; ++i) {
                printf(" %06x", points[i]);
            }
            printf("\n");
            fflush(stdout);
            memcpy(last, points, sizeof points);
        }
    }
    printf("end %d\n", reads);
    return 0;
}

static xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    if (atom == NULL) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t found = atom->atom;
    free(atom);
    return found;
}

static int background(xcb_connection_t* connection, const xcb_screen_t* screen,
                      const char* colour) {
    const uint32_t pixel = (uint32_t)strtoul(colour, NULL, 16);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, XCB_GC_FOREGROUND, &pixel);
    const xcb_rectangle_t whole = {0, 0, 1, 1};
    xcb_poly_fill_rectangle(connection, pixmap, gc, 1, &whole);
    xcb_free_gc(connection, gc);
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    const char* names[] = {"_XROOTPMAP_ID", "_XSETROOT_ID"};
    for (int i = 0; i < 2; ++i) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root,
                            atomNamed(connection, names[i]), XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    }
    /* The pixmap outlives this connection, as a wallpaper setter's does. */
    xcb_set_close_down_mode(connection, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    xcb_get_input_focus_reply_t* sync =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL);
    free(sync);
    return 0;
}

/* The window that owns the selection `name`, in `owner`; 0 when the server did not answer. */
static int selectionOwner(xcb_connection_t* connection, const char* name, xcb_window_t* owner) {
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atomNamed(connection, name)), NULL);
    if (reply == NULL) {
        return 0;
    }
    *owner = reply->owner;
    free(reply);
    return 1;
}

static int owner(xcb_connection_t* connection, const char* name) {
    xcb_window_t window;
    if (!selectionOwner(connection, name, &window)) {
        return 1;
    }
    printf("%u\n", window);
    return 0;
}

static void printGeometry(const char* what, xcb_window_t window, int16_t x, int16_t y,
                          uint16_t width, uint16_t height) {
    printf("%s %u %d %d %u %u %.6f\n", what, window, x, y, width, height, now());
    fflush(stdout);
}

static int windows(xcb_connection_t* connection, xcb_window_t root) {
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    printf("ready\n");
    fflush(stdout);
    struct pollfd sources[2] = {{STDIN_FILENO, POLLIN, 0},
                                {xcb_get_file_descriptor(connection), POLLIN, 0}};
    for (;;) {
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(connection)) != NULL) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY: {
                const xcb_window_t window = ((xcb_map_notify_event_t*)event)->window;
                xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
                    connection, xcb_get_geometry(connection, window), NULL);
                if (geometry != NULL) {
                    printGeometry("map", window, geometry->x, geometry->y, geometry->width,
                                  geometry->height);
                    free(geometry);
                }
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const xcb_configure_notify_event_t* configure =
                    (xcb_configure_notify_event_t*)event;
                printGeometry("configure", configure->window, configure->x, configure->y,
                              configure->width, configure->height);
                break;
            }
            case XCB_UNMAP_NOTIFY:
                printf("unmap %u %.6f\n", ((xcb_unmap_notify_event_t*)event)->window, now());
                fflush(stdout);
                break;
            default:
                break;
            }
            free(event);
        }
        if (xcb_connection_has_error(connection)) {
            return 1;
        }
        if (poll(sources, 2, -1) < 0) {
            return 1;
        }
        if ((sources[0].revents & (POLLIN | POLLHUP)) != 0 && inputClosed()) {
            return 0;
        }
    }
}

static void sleepFor(long nanoseconds) {
    const struct timespec wait = {0, nanoseconds};
    nanosleep(&wait, NULL);
}

/* Whether a compositing manager owns the selection "_NET_WM_CM_S0" of the first screen. */
static int composited(xcb_connection_t* connection) {
    xcb_window_t window;
    return selectionOwner(connection, "_NET_WM_CM_S0", &window) && window != XCB_NONE;
}

/* The moments a newly mapped window first shows and first holds a frame, printed as one line. */
static void reportFrame(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                        double mapped, uint32_t desktop) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), NULL);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), NULL);
    if (geometry == NULL || place == NULL) {
        free(geometry);
        free(place);
        return;
    }
    uint32_t points[kFramePoints];
    double shown = -1;
    double frame = -1;
    while (now() - mapped < 10 && readGrid(connection, root, place->dst_x, place->dst_y,
                                           geometry->width, geometry->height, kFrameGrid, points)) {
        int colours = 1;
        int desktopPoints = 0;
        for (int i = 0; i < kFramePoints; ++i) {
            colours += i > 0 && points[i] != points[i - 1];
            desktopPoints += points[i] == desktop;
        }
        if (desktopPoints < kFramePoints && shown < 0) {
            shown = now();
        }
        if (colours > 1 && desktopPoints == 0) {
            frame = now();
            break;
        }
        sleepFor(500000);
    }
    free(geometry);
    free(place);
    printf("%u %.6f %.6f %.6f\n", window, mapped, shown, frame);
    fflush(stdout);
}

static int frames(xcb_connection_t* connection, xcb_window_t root, int waitForCompositor) {
    if (waitForCompositor) {
        const double start = now();
        while (!composited(connection)) {
            if (now() - start > 10) {
                fprintf(stderr, "screen-watch: no compositing manager came\n");
                return 1;
            }
            sleepFor(10000000);
        }
        /* It owns the selection before it has painted the screen for the first time. */
        sleepFor(500000000);
    }
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    /* The desktop's background, from its top-left corner: what an unpainted window shows. */
    uint32_t corner[1];
    if (!readGrid(connection, root, 0, 0, 1, 1, 1, corner)) {
        fprintf(stderr, "screen-watch: the screen cannot be read\n");
        return 1;
    }
    xcb_flush(connection);
    printf("ready\n");
    fflush(stdout);
    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(connection)) != NULL) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const double mapped = now();
            const xcb_map_notify_event_t* map = (xcb_map_notify_event_t*)event;
            /* A compositing manager's own window (its overlay) is no window of the programs
             * watched. */
            if (!map->override_redirect) {
                reportFrame(connection, root, map->window, mapped, corner[0]);
            }
        }
        free(event);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "screen-watch: no display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    int status;
    if (strcmp(argv[1], "grab") == 0 && argc == 6) {
        status = grab(connection, screen->root, argv + 2);
    } else if (strcmp(argv[1], "region") == 0 && argc == 6) {
        status = region(connection, screen->root, argv + 2);
    } else if (strcmp(argv[1], "background") == 0 && argc == 3) {
        status = background(connection, screen, argv[2]);
    } else if (strcmp(argv[1], "owner") == 0 && argc == 3) {
        status = owner(connection, argv[2]);
    } else if (strcmp(argv[1], "windows") == 0 && argc == 2) {
        status = windows(connection, screen->root);
    } else if (strcmp(argv[1], "frames") == 0 && argc == 2) {
        status = frames(connection, screen->root, 0);
    } else if (strcmp(argv[1], "frames") == 0 && argc == 3 && strcmp(argv[2], "--compositor") == 0) {
        status = frames(connection, screen->root, 1);
    } else {
        status = usage();
    }
    xcb_disconnect(connection);
    return status;
}
