#!/usr/bin/python3
"""make_bench_workbook.py OUT ROWS: an agile-encrypted configuration workbook of ROWS camera rows."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/fixtures/workbook"))
import make_workbooks as wb  # noqa: E402

out, count = sys.argv[1], int(sys.argv[2])
rows = {1: wb.HEADER}
for i in range(count):
    rows[i + 2] = wb.row(c0=f"NORVA N612 {i}", c1="五镜头", c2="unite", c3=13.2, c4=8.8, c5=5472, c6=3648, c7=2.41,
                         c8=8.8, c9=12.3, c10=1000 + i, c11=2736.5, c12=1824.25, c13=24, c14="是", c15="备注",
                         c16=3, c17="否", c18="是")
plain = out + ".plain.xlsx"
open(plain, "wb").write(wb.package([("config", rows)]))
wb.encrypt(plain, out, wb.PASSWORD)
