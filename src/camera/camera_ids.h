/* Control ids of the camera window, dialog template 962. Plain defines:
   the resource compiler reads this file too. */
#ifndef CAMERA_IDS_H
#define CAMERA_IDS_H

#define IDD_CAMERA_WINDOW 962

/* overlay trackbars, their captions and read-outs */
#define IDC_CIRCLE_SIZE_BAR 789
#define IDC_ANGLE_BAR 2344
#define IDC_REFRESH_BAR 2345
#define IDC_CIRCLE_SIZE_LABEL 2352
#define IDC_ANGLE_LABEL 2360
#define IDC_REFRESH_LABEL 2361
#define IDC_CIRCLE_SIZE_EDIT 2356
#define IDC_ANGLE_EDIT 2357
#define IDC_REFRESH_READOUT 2358

/* check boxes */
#define IDC_SHOW_COORDS 2380
#define IDC_CROSSHAIR_CHANGEABLE 564
#define IDC_CROSSHAIR_BROKEN 565
#define IDC_REPORT_CAPTURE_ERRORS 2392 /* not in the template */

/* colour groups */
#define IDC_CIRCLE_GROUP 2362
#define IDC_CROSSHAIR_GROUP 2363
#define IDC_CIRCLE_RED 2346
#define IDC_CIRCLE_GREEN 2347
#define IDC_CIRCLE_BLUE 2348
#define IDC_CROSSHAIR_RED 2349
#define IDC_CROSSHAIR_GREEN 2350
#define IDC_CROSSHAIR_BLUE 2351
#define IDC_CIRCLE_SWATCH 2353
#define IDC_CROSSHAIR_SWATCH 2355

/* buttons */
#define IDC_CALC_OFFSET 2369
#define IDC_VIDEO_SOURCE 2359
#define IDC_CLOSE 2393
#define IDC_VIDEO_FORMAT 595

/* picture size group */
#define IDC_PICTURE_GROUP 2399
#define IDC_PICTURE_WIDTH_LABEL 2400
#define IDC_PICTURE_HEIGHT_LABEL 2401
#define IDC_PICTURE_WIDTH 2402
#define IDC_PICTURE_HEIGHT 2403

/* commands of the camera window's context menu */
#define IDM_TAKE_SPINDLE_POSITION 2601
#define IDM_SET_OFFSET_FROM_CROSSHAIR 2602
#define IDM_SAVE_PICTURE 2603
#define IDM_COPY_PICTURE 2604
/* the composed picture: steady on or off, and the zoom */
#define IDM_STEADY_PICTURE 2605
#define IDM_ZOOM_1X 2610
#define IDM_ZOOM_2X 2611
#define IDM_ZOOM_4X 2612
#define IDM_ZOOM_FIT 2613 /* the whole frame fitted into the picture */

/* the picture as a measuring instrument */
#define IDM_CALIBRATE_PICTURE 2620
#define IDM_MOVE_HERE 2621
#define IDM_MEASURE 2622 /* two points and the line between them, checked while on */

/* the capture window, created at run time */
#define IDC_CAPTURE_WINDOW 40001
/* the composed picture's window, at the capture window's place */
#define IDC_PICTURE_WINDOW 40002

#endif
