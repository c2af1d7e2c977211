/* Control ids of the settings dialog, dialog template 963. Plain defines:
   the resource compiler reads this file too. */
#ifndef SETTINGS_IDS_H
#define SETTINGS_IDS_H

#define IDD_SETTINGS_DIALOG 963

/* offsets of the offset move and their directions */
#define IDC_OFFSET_X 2364
#define IDC_OFFSET_Y 2365
#define IDC_OFFSET_X_ADD 2394
#define IDC_OFFSET_X_SUB 2395
#define IDC_OFFSET_Y_ADD 2396
#define IDC_OFFSET_Y_SUB 2397

/* crosshair gap and feed rate of the offset move, with their labels */
#define IDC_GAP 896
#define IDC_GAP_LABEL 2407
#define IDC_SPEED 2405
#define IDC_SPEED_LABEL 2406

/* options */
#define IDC_SHOW_WARNING 2372
#define IDC_CROSSHAIR_CENTERED 2373
#define IDC_NO_SYSTEM_MENU_BAR 2398
#define IDC_REMEMBER_WINDOW_POS 564

/* axes of the coordinate read-out */
#define IDC_SHOW_POS_GROUP 2388
#define IDC_SHOW_POS_X 2381
#define IDC_SHOW_POS_Y 2383
#define IDC_SHOW_POS_Z 2384
#define IDC_SHOW_POS_A 2385
#define IDC_SHOW_POS_B 2386
#define IDC_SHOW_POS_C 2387

/* font of the coordinate read-out */
#define IDC_FONT_GROUP 2391
#define IDC_FONT_FACE 2390
#define IDC_FONT_HEIGHT 2389
#define IDC_CHANGE_FONT 2382

/* buttons */
#define IDC_SETTINGS_OK 2370
#define IDC_SETTINGS_CANCEL 2371

#endif
