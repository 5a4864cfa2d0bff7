// Design texts added to the language table: the names of the design categories. Each block names its
// language; a block for a language the table does not carry is skipped, so the table alone decides
// which languages exist.
(function () {
  'use strict';
  if (typeof I18N !== 'object' || !I18N) return;
  const own = Object.prototype.hasOwnProperty;
  const KEYS = ['minimal', 'retro', 'neon', 'gradient', 'nature', 'analog', 'typo', 'art', 'data', 'photo'];
  const CATS = {
    en: 'Minimal|Retro|Neon|Gradient|Nature|Analog|Type|Art|Data|Photo',
    ko: '미니멀|레트로|네온|그라데이션|자연|아날로그|타이포|아트|데이터|사진',
    ja: 'ミニマル|レトロ|ネオン|グラデーション|自然|アナログ|タイポ|アート|データ|写真',
    zh: '极简|复古|霓虹|渐变|自然|指针|字体|艺术|数据|照片',
    'zh-TW': '極簡|復古|霓虹|漸層|自然|指針|字體|藝術|數據|照片',
    es: 'Minimalista|Retro|Neón|Degradado|Naturaleza|Analógico|Tipografía|Arte|Datos|Foto',
    fr: 'Minimal|Rétro|Néon|Dégradé|Nature|Analogique|Typo|Art|Données|Photo',
    de: 'Minimal|Retro|Neon|Verlauf|Natur|Analog|Typo|Kunst|Daten|Foto',
    pt: 'Minimalista|Retrô|Neon|Degradê|Natureza|Analógico|Tipografia|Arte|Dados|Foto',
    it: 'Minimal|Retrò|Neon|Sfumatura|Natura|Analogico|Tipografia|Arte|Dati|Foto',
    ru: 'Минимализм|Ретро|Неон|Градиент|Природа|Стрелочные|Шрифт|Арт|Данные|Фото',
    vi: 'Tối giản|Cổ điển|Neon|Chuyển màu|Thiên nhiên|Kim|Chữ|Nghệ thuật|Dữ liệu|Ảnh',
    id: 'Minimal|Retro|Neon|Gradasi|Alam|Analog|Tipografi|Seni|Data|Foto',
  };
  Object.keys(CATS).forEach(function (code) {
    const lang = own.call(I18N, code) ? I18N[code] : null;
    if (!lang || typeof lang !== 'object') return;
    const names = CATS[code].split('|');
    const cats = lang.cats && typeof lang.cats === 'object' ? lang.cats : (lang.cats = {});
    KEYS.forEach(function (k, i) {
      cats[k] = names[i];
    });
  });
})();
