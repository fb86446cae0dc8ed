// The progress box of the read and program sequences: its frame and text,
// and the step the decode and encode operations report on its first
// inside row.
#include <gtest/gtest.h>

#include "codeplug_test_support.h"
#include "radio/codeplug_decode.h"
#include "radio/progress_box.h"
#include "sample_stations.h"

namespace {

// Checks that a progress box draws itself on the text screen and that progress reported by other
// code reaches its first inside row. The last test swaps the box for a listener of its own, to see
// the exact steps the codeplug reads report. Reports carry no box argument, so the outcome depends
// on which box or scope is listening at that moment.
class ProgressBoxTest : public test::CodeplugTest {};

TEST_F(ProgressBoxTest, FrameTextAndTheStepOnTheFirstInsideRow) {
    radio::ProgressBox box("Reading in Progress... ");
    EXPECT_EQ(test::text_at(15, 10, 1), "\xDA");
    EXPECT_EQ(test::text_at(65, 15, 1), "\xD9");
    EXPECT_NE(test::row_text(13).find("Reading in Progress... "), std::string::npos);
    // The frame runs from column 15 to 65, so a row inside it starts at column 16 and has 65 - 15
    // - 1 = 49 cells.
    EXPECT_EQ(test::text_at(16, 11, 49), std::string(49, ' ')) << "empty until a step is reported";

    box.set_unit("TRANSMITTER");
    EXPECT_EQ(test::rstrip(test::text_at(16, 11, 49)), " TRANSMITTER");
    radio::report_progress("mode", 37, 110);
    EXPECT_EQ(test::rstrip(test::text_at(16, 11, 49)), " TRANSMITTER  mode 37 of 110");
    box.set_unit("RECEIVER", "safety copy");
    EXPECT_EQ(test::rstrip(test::text_at(16, 11, 49)), " RECEIVER  safety copy");
    radio::report_progress("mode", 2, 6);
    EXPECT_EQ(test::rstrip(test::text_at(16, 11, 49)), " RECEIVER  safety copy mode 2 of 6");
}

TEST_F(ProgressBoxTest, ABoxOverItIsNotDrawnInto) {
    radio::ProgressBox box("Programming in Progress... ");
    box.set_unit("TRANSMITTER");
    radio::report_progress("mode", 1, 6);
    // This popup covers the whole progress box. Closing it brings back the cells it hid, so "mode
    // 1 of 6" returns and step 2 is never seen.
    ui::open_popup(10, 8, 70, 18);
    radio::report_progress("mode", 2, 6);
    EXPECT_EQ(test::text_at(16, 11, 49), std::string(49, ' ')) << "the box over it stays clean";
    ui::close_popup();
    EXPECT_EQ(test::rstrip(test::text_at(16, 11, 49)), " TRANSMITTER  mode 1 of 6");
    box.close();
    EXPECT_EQ(ui::open_popup_count(), 0);
    radio::report_progress("mode", 3, 6);  // nobody listens now
    EXPECT_EQ(test::text_at(16, 11, 49), std::string(49, ' '));
}

TEST_F(ProgressBoxTest, DecodesReportEveryModeAndEveryTrunkedEntry) {
    test::load_shipped_model_table();
    std::vector<std::string> steps;
    const radio::ProgressScope scope([&](std::string_view what, int done, int total) {
        steps.push_back(std::string(what) + " " + std::to_string(done) + "/" + std::to_string(total));
    });
    test::ImageMemory vhf = test::station_unit(test::station_file("vhf2_tone_b.stn"), "transmitter");
    // The two reads together must give just six steps, so a second report of the same modes by
    // either would fail the comparison.
    ASSERT_TRUE(radio::read_band(editor::radio_config, vhf) && radio::read_receiver(editor::radio_config, vhf));
    EXPECT_EQ(steps,
              (std::vector<std::string>{"mode 1/6", "mode 2/6", "mode 3/6", "mode 4/6", "mode 5/6", "mode 6/6"}));
    steps.clear();
    test::ImageMemory trunked = test::station_unit(test::station_file("t800_trunked.stn"), "transmitter");
    editor::radio_config.trunked = 1;
    ASSERT_TRUE(radio::read_band(editor::radio_config, trunked) &&
                radio::read_transmitter(editor::radio_config, trunked));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "trunked entry 32/32");
}

}  // namespace
