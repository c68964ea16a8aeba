// Reading a miners page reply into records, side by side with the bare parse of the same bytes.
// Goal: parse + records at most twice the parse alone, and a flat cost per row from 100 to 10,000 rows.

#include "generated/json/base/json_convert.h"
#include "models/miner_list_page_entity.h"

#include <benchmark/benchmark.h>

#include <string>

using nlohmann::ordered_json;

namespace {
// A realistic row: every one of the 108 members, mostly of the right kind, with the nulls and wrong
// kinds that real replies carry now and then.
ordered_json minerRow(int i)
{
    const std::string n = std::to_string(i);
    const std::string ip =
        "10." + std::to_string(20 + i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
    ordered_json row;
    row["id"] = i % 10 == 3 ? ordered_json(n) : ordered_json(100000 + i); // some ids as text
    row["index"] = i + 1;
    row["ip"] = ip;
    row["name"] = "";
    row["status"] = i % 3;
    row["total_power_consumption"] = "3250";
    row["total_power_consumption_unit"] = "W";
    row["supply_liquid_temp"] = 0.0;
    row["return_liquid_temp"] = 0.0;
    row["distribution_box_power"] = 0.0;
    row["distribution_box_power_unit"] = "";
    row["site_id"] = 12; // a number where the row keeps a text
    row["shelf_id"] = "R" + std::to_string(i / 40);
    row["start_ip"] = "";
    row["end_ip"] = "";
    row["site_name"] = "Container A" + std::to_string(i / 400);
    row["shelf_name"] = "Rack " + std::to_string(i / 40);
    row["customer_id"] = 7;
    row["customer_name"] = "Northern Hosting Ltd";
    row["currency"] = "USD";
    row["pool1_observer"] = "";
    row["pool2_observer"] = "";
    row["pool3_observer"] = "";
    row["pool1_type"] = "BTC";
    row["pool2_type"] = "BTC";
    row["pool3_type"] = "";
    row["elec_price"] = nullptr;
    row["elec_price_unit"] = "";
    row["hashrate"] = 0.0;
    row["hashrate_unit"] = "";
    row["hosted_count"] = 0;
    row["contact_person"] = ordered_json::array();
    row["power"] = 3250.5;
    row["power_unit"] = "W";
    row["current_power_consumption"] = 0.0;
    row["current_power_consumption_unit"] = "";
    row["power_load"] = 0.0;
    row["power_load_unit"] = "";
    row["power_price"] = 0.0;
    row["price_unit"] = "";
    row["ajust_type"] = 0;
    row["ajust_content"] = nullptr;
    row["start_time"] = 0;
    row["end_time"] = 0;
    row["target_power"] = 0.0;
    row["target_percent"] = nullptr;
    row["target_power_unit"] = "";
    row["task_type"] = 0;
    row["updater"] = "";
    row["kind"] = "";
    row["timer_task"] = nullptr;
    row["condition_task"] = ordered_json::array();
    row["agent_id"] = "agent-12";
    row["miner_account"] = "root";
    row["miner_password"] = "root";
    row["mac"] = "A4:BB:6D:" + std::to_string(10 + i % 89) + ":" + std::to_string(10 + i / 89 % 89) + ":3C";
    row["network"] = i % 17 == 0 ? "offline" : "online";
    row["protocol"] = "DHCP";
    row["miner_type"] = i % 2 ? "Antminer S19 Pro" : "Whatsminer M30S++";
    row["sn"] = "SMTTAG" + std::to_string(4000000 + i);
    row["board1_sn"] = "B1" + std::to_string(7000000 + i);
    row["board2_sn"] = "B2" + std::to_string(7000000 + i);
    row["board3_sn"] = "B3" + std::to_string(7000000 + i);
    row["board4_sn"] = "";
    row["power_sn"] = "P" + std::to_string(9000000 + i);
    row["freq1"] = "525";
    row["freq2"] = "525";
    row["freq3"] = "530";
    row["freq4"] = "";
    row["working_vol"] = "13.8";
    row["work_mode"] = i % 5 == 0 ? ordered_json(1) : ordered_json("0"); // sometimes a number
    row["chips1_num"] = 114;
    row["chips2_num"] = 114;
    row["chips3_num"] = i % 50 == 0 ? 0 : 114;
    row["fan1_speed"] = 5400 + i % 300;
    row["fan2_speed"] = 5460 + i % 300;
    row["fan3_speed"] = 5520 + i % 300;
    row["fan4_speed"] = 5580 + i % 300;
    row["fan_num"] = 4;
    row["fan_status"] = "normal";
    row["pool1_address"] = "stratum+tcp://btc.pool-one.example:3333";
    row["pool2_address"] = "stratum+tcp://btc.pool-two.example:443";
    row["pool3_address"] = "";
    row["pool1_account"] = "northern.w" + n;
    row["pool2_account"] = "northern.w" + n;
    row["pool3_account"] = "";
    row["pool1_status"] = "Alive";
    row["pool2_status"] = "Alive";
    row["pool3_status"] = "";
    row["pool_rejection_rate"] = 0.0125;
    row["running_time"] = 86400 * 3 + i;
    row["rate_5s"] = i % 13 == 0 ? ordered_json("abc") : ordered_json(104.25 + i % 7); // some garbage
    row["rate_30m"] = i % 7 == 0 ? ordered_json(nullptr) : ordered_json(103.5);
    row["rate_avg"] = 103.75;
    row["rate_ideal"] = 110;
    row["rate_sale"] = 104;
    row["rate_unit"] = "TH/s";
    row["chain_num"] = 3;
    row["inlet_temp"] = "38";
    row["outlet_temp"] = "71";
    row["firmware_version"] = "Antminer-S19-20240512";
    row["update_at"] = "2026-12-14 15:04:05";
    row["create_at"] = "2026-01-03 09:00:00";
    row["ctl_board_type"] = "BHB42601";
    row["power_percent"] = "29.5";
    row["real_power"] = "3250";
    row["fault_type"] = i % 11 == 0 ? ordered_json::array({"E1001", "E1023"}) : ordered_json("");
    row["off_shelf_reason"] = i % 97 == 0 ? ordered_json(2) : ordered_json(nullptr);
    return row;
}

std::string minerPageReply(int rows)
{
    ordered_json page;
    page["page"] = 1;
    page["page_size"] = rows;
    page["page_count"] = rows;
    page["total_pages"] = 1;
    page["total_count"] = rows;
    page["label_count"] = nullptr;
    ordered_json items = ordered_json::array();
    for (int i = 0; i < rows; ++i)
        items.push_back(minerRow(i));
    page["items"] = std::move(items);
    return page.dump();
}

// The diagnostics of the wrong kinds above are formatted only when someone listens; nobody does here.
const ScopedJsonDiagnosticSink silenced{JsonDiagnostics::Sink()};

void setCounters(benchmark::State &state, const std::string &bytes)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * qint64(bytes.size()));
}

void BM_ParseOnly(benchmark::State &state)
{
    const std::string bytes = minerPageReply(int(state.range(0)));
    for (auto _ : state) {
        ordered_json json = ordered_json::parse(bytes);
        benchmark::DoNotOptimize(json);
    }
    setCounters(state, bytes);
}

void BM_ParseIntoRecords(benchmark::State &state)
{
    const std::string bytes = minerPageReply(int(state.range(0)));
    for (auto _ : state) {
        const ordered_json json = ordered_json::parse(bytes);
        auto page = MinerListPageEntity::fromJson(json);
        if (!page || page->items.size() != state.range(0))
            state.SkipWithError("the page was not read");
        benchmark::DoNotOptimize(page);
    }
    setCounters(state, bytes);
}

// The records alone, from an already parsed reply.
void BM_RecordsOnly(benchmark::State &state)
{
    const std::string bytes = minerPageReply(int(state.range(0)));
    const ordered_json json = ordered_json::parse(bytes);
    for (auto _ : state) {
        auto page = MinerListPageEntity::fromJson(json);
        benchmark::DoNotOptimize(page);
    }
    setCounters(state, bytes);
}
} // namespace

BENCHMARK(BM_ParseOnly)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseIntoRecords)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordsOnly)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
