#!/usr/bin/env python3
"""The naive peer of `cat44 write`, for bench/million.sh: a declaration JSON whose values are
all given (totals included) into the stock file, written the plain way, whole in memory.

    bench/peer_write.py DECL.json ARQUIVO
"""
import json
import sys

ACCENTS = {
    **dict.fromkeys("áàâãä", "a"), **dict.fromkeys("ÁÀÂÃÄ", "A"),
    **dict.fromkeys("éèêë", "e"), **dict.fromkeys("ÉÈÊË", "E"),
    **dict.fromkeys("íìîï", "i"), **dict.fromkeys("ÍÌÎÏ", "I"),
    **dict.fromkeys("óòôõö", "o"), **dict.fromkeys("ÓÒÔÕÖ", "O"),
    **dict.fromkeys("úùûü", "u"), **dict.fromkeys("ÚÙÛÜ", "U"),
    "ç": "c", "Ç": "C", **dict.fromkeys("_'¨´`~^}{º", " "),
}
NO_ACCENTS = str.maketrans(ACCENTS)
ITEM_COLUMNS = ["Codigo", "Quantidade", "Unitario", "Total", "PerICMS", "PerIVA",
                "PrecoFinal", "Imposto", "Tipo", "Descricao", "Unidade"]
TEXT_COLUMNS = {"Codigo", "Descricao", "Unidade"}


def digits(text, letters=False):
    return "".join(c for c in text if c.isdigit() or (letters and "A" <= c <= "Z"))


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        decl = json.load(f)
    items = decl.get("Itens", [])
    lines = ["1|" + "|".join([
        digits(decl["CNPJ"], letters=True), digits(decl["Inscricao"]),
        decl["Nome"].translate(NO_ACCENTS), decl["Finalidade"], str(len(items)), decl["Data"]])]
    for item in items:
        values = []
        for column in ITEM_COLUMNS:
            value = item[column]
            if column in TEXT_COLUMNS:
                value = value.translate(NO_ACCENTS)
            elif column != "Tipo":
                value = value.replace(".", "")
            values.append(value)
        lines.append("2|" + "|".join(values))
    lines.append("3|" + "|".join(decl[k].replace(".", "") if k != "QtdParcelas" else decl[k]
                                 for k in ("SaldoCredor", "ICMSDevido", "ICMSRecolher",
                                           "QtdParcelas")))
    with open(sys.argv[2], "w", encoding="utf-8-sig", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
