# The note's window under Wine: its shape, its place, its pixels, its stacking, its end.

test_bare_window_is_paper() {
    start_program "$(appdata_dir data)" "$E2E_HELPERS/bare_window.exe" 16
    wait_window_info "$BARE_CLASS" || fail "no window"
    expect_eq "$WIN_X $WIN_Y $WIN_W $WIN_H" "400 256 224 256" "place and size"
    sleep 0.3
    screenshot_window "$E2E_CASE_DIR/shot.ppm"
    solid_ppm 224 256 dddd88 "$E2E_CASE_DIR/paper.ppm"
    expect_same_pixels "$E2E_CASE_DIR/shot.ppm" "$E2E_CASE_DIR/paper.ppm" "paper"
}
